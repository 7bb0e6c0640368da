#include "web/request/multipart_intake.h"

#include <string>
#include <vector>

#include "web/request/code_check.h"
#include "web/request/multipart_body.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr size_t kUnicodeFieldRoom = 2048;
constexpr size_t kConversionRoom = 3072;

// A field name, value or file name as the lists keep it: a Unicode
// program's capped at 2,048 bytes; a Shift-JIS program's capped at 1,024,
// converted through a 3,072-byte cut and marked when cut.
std::string stored_part_text(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, std::string_view text,
                             SeenFlags* seen, bool trace_name) {
  if (area->runtime_code_kind == 1) return std::string(text.substr(0, kUnicodeFieldRoom));
  bool cut = text.size() > kParameterRoom;
  std::string converted;
  bool converted_cut = false;
  int32_t result = WBSUB_DECODED_PARA_ICONV(work, text.substr(0, cut ? kParameterRoom : kConversionRoom),
                                            &converted, &converted_cut);
  if (result == kNotInCodeSets) seen->not_in_code_sets = true;
  if (result == kConversionFailed) seen->conversion_failed = true;
  if (result == kConverted && trace_name) WBSUB_TRACE(work, ("Name  is \"" + converted + "\"").c_str(), 3);
  if (cut || converted_cut) mark_as_cut(&converted);
  return converted;
}

int32_t store_file(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const std::string& name,
                   const MultipartPart& part, SeenFlags* seen) {
  std::string file_name = stored_part_text(work, area, part.file_name, seen, false);
  const char* start = nullptr;
  int32_t length = static_cast<int32_t>(file_name.size());
  int32_t base = WBSUB_SPLIT_BASENAME(file_name.data(), length, kSeparatorsBoth, area->default_item_kind, &start);
  std::string_view directory, base_name = file_name;
  if (base == 0 && length > 0) {
    directory = std::string_view(file_name).substr(0, size_t(length - 1));
    base_name = {};
  } else if (base > 0 && start != nullptr && start > file_name.data()) {
    directory = std::string_view(file_name.data(), size_t(start - file_name.data() - 1));
    base_name = std::string_view(start, size_t(base));
  }
  WBSUB_STRING_RECORD texts[3]{};
  if (string_record(&area->upload_directories, directory.data(), int32_t(directory.size()), &texts[0]) != 0 ||
      string_record(&area->upload_base_names, base_name.data(), int32_t(base_name.size()), &texts[1]) != 0 ||
      string_record(&area->upload_content_types, part.content_type.data(), int32_t(part.content_type.size()),
                    &texts[2]) != 0) {
    return -1;
  }
  WBSUB_UPLOAD_RECORD record{texts[0].address, texts[0].length, texts[1].address, texts[1].length,
                             texts[2].address, texts[2].length, static_cast<int32_t>(part.data.size())};
  if (keyed_list_append(area->WBSUB_UPLOAD_INFO, name.data(), int32_t(name.size()), &record, sizeof record) != 0 ||
      keyed_list_append_unbounded(area->WBSUB_UPLOAD_DATA, name.data(), int32_t(name.size()), part.data.data(),
                                  int32_t(part.data.size())) != 0) {
    return -1;
  }
  return 0;
}

}  // namespace

int32_t store_multipart(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view body,
                        std::string_view boundary, SeenFlags* seen) {
  area->WBSUB_UPLOAD_INFO = keyed_list_create();
  area->WBSUB_UPLOAD_DATA = keyed_list_create();
  if (area->WBSUB_UPLOAD_INFO == nullptr || area->WBSUB_UPLOAD_DATA == nullptr) {
    return fail_with(work, WBSUB_OUT_OF_MEMORY);
  }
  std::vector<MultipartPart> parts;
  if (int32_t result = split_multipart(body, boundary, &parts); result != 0) return fail_with(work, result);
  for (const MultipartPart& part : parts) {
    std::string name = stored_part_text(work, area, part.name, seen, true);
    if (part.is_file) {
      if (store_file(work, area, name, part, seen) != 0) return fail_with(work, WBSUB_OUT_OF_MEMORY);
      continue;
    }
    std::string value = stored_part_text(work, area, part.data, seen, false);
    if (keyed_list_append(area->WBSUB_PARAMETERS, name.data(), int32_t(name.size()), value.data(),
                          int32_t(value.size())) != 0) {
      return fail_with(work, WBSUB_OUT_OF_MEMORY);
    }
  }
  return 0;
}

}  // namespace websub
