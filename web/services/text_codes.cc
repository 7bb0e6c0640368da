#include "web/services/text_codes.h"

#include <cstring>
#include <string>

#include "platform/os/processes/environment.h"
#include "web/frame/internal_access.h"

namespace websub {

char WBSUB_OUT_CODE() {
  auto value = platform::os::get_environment("@ZEV_WEB_OUT_CODE");
  if (!value) return '6';
  if (*value == "UCS2") return '7';
  if (*value == "UTF8") return '6';
  return kInvalidOutCode;
}

int32_t WBSUB_DETECT_FILE_CODE(WBSUB_WORK_AREA* work, platform::os::FileHandle file, int32_t* empty) {
  using namespace platform::os;
  const WBSUB_INTERNAL_AREA* area = attached_area(work);
  const char fallback = area && area->product_kind == '2' ? '3' : '1';
  *empty = 0;
  unsigned char head[3];
  uint32_t done = 0;
  if (!file_read(file, head, sizeof head, &done)) return -1;
  auto back_to = [&](int64_t position) { file_seek(file, position, SeekFrom::kStart, nullptr); };
  if (done == 0) {
    *empty = 1;
    return fallback;
  }
  bool utf16_mark = done >= 2 && head[0] == 0xFF && head[1] == 0xFE;
  if (done == 2 && utf16_mark) {
    *empty = 1;
    return '7';
  }
  if (done == 3 && utf16_mark) {
    back_to(2);
    return '7';
  }
  if (done == 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0) return '6';
  back_to(0);
  return fallback;
}

}  // namespace websub
