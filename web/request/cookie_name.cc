#include "web/request/cookie_name.h"

#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/request/request_code.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr int32_t kNameSize = 64;
constexpr size_t kKeyRoom = 128;

}  // namespace

int32_t cookie_key(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string* key) {
  const char* name = work->WBSUB_COOKIE_NAME;
  int32_t length = WBSUB_ITEM_LENGTH(work, name, kNameSize, work->WBSUB_COOKIE_NAME_LENGTH, kind,
                                     WBSUB_COOKIE_NAME_NEGATIVE, WBSUB_COOKIE_NAME_TOO_LONG);
  if (length <= 0 || (name[0] == '\0' && name[1] == '\0')) return entry_failure(work, area, WBSUB_COOKIE_NO_NAME);
  if (to_request_code(work, area, kind, std::string_view(name, size_t(length)), kKeyRoom, key) != 0) return -1;
  if (WBSUB_TRACE_ACTIVE(work, 3)) {
    WBSUB_TRACE(work, ("Name of Cookie data is \"" + traced_request_text(work, area, *key) + "\"").c_str(), 3);
  }
  return 0;
}

}  // namespace websub
