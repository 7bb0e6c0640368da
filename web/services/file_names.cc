#include "web/services/file_names.h"

#include "platform/os/files/file_path.h"
#include "web/lookup/item_length.h"
#include "web/services/charcode.h"

namespace websub {

bool program_file_name(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const char* field, int32_t size,
                       std::string* name) {
  int32_t length = WBSUB_ITEM_LENGTH(work, field, size, 0, area->default_item_kind, 0, 0);
  name->assign(field, size_t(length));
  if (area->runtime_code_kind != 1 && length > 0) {
    std::string converted(size_t(length) * 3, '\0');
    int32_t converted_length = 0;
    if (WBSUB_CONVERT_CHARCODE(work, field, length, converted.data(), int32_t(converted.size()), &converted_length,
                               kSjisToUtf8, true) != 0) {
      if (work->WBSUB_RESULT != 0) area->detailed_code = work->WBSUB_RESULT;
      return false;
    }
    name->assign(converted.data(), size_t(converted_length));
  }
  *name = platform::os::native_path(*name);
  return true;
}

}  // namespace websub
