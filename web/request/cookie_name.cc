#include "web/request/cookie_name.h"

#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/services/charcode.h"
#include "web/services/messages.h"
#include "web/services/text_routines.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr int32_t kNameSize = 64;
constexpr size_t kKeyRoom = 128;

bool unicode_program(const WBSUB_INTERNAL_AREA* area) { return area->runtime_code_kind == 1; }
bool lists_in_sjis(const WBSUB_INTERNAL_AREA* area) { return area->product_kind == '2'; }

// The conversion of `mode` (0: none) into `out`; UCS-2 input and output
// are counted in 16-bit units by the converter.
int32_t convert(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, int32_t mode, std::string_view in, size_t room,
                bool report, std::string* out) {
  if (mode == 0 || in.empty()) {
    out->assign(in.substr(0, room));
    return 0;
  }
  const bool from_ucs2 = mode == kUcs2ToUtf8 || mode == kUcs2ToSjis;
  const bool to_ucs2 = mode == kUtf8ToUcs2 || mode == kSjisToUcs2;
  std::string converted(room, '\0');
  int32_t units = 0;
  if (WBSUB_CONVERT_CHARCODE(work, in.data(), int32_t(from_ucs2 ? in.size() / 2 : in.size()), converted.data(),
                             int32_t(to_ucs2 ? room / 2 : room), &units, mode, report) != 0) {
    if (report && work->WBSUB_RESULT != 0) area->detailed_code = work->WBSUB_RESULT;
    return -1;
  }
  out->assign(converted.data(), size_t(units) * (to_ucs2 ? 2 : 1));
  return 0;
}

}  // namespace

int32_t cookie_list_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view item,
                         size_t room, std::string* out) {
  int32_t mode = 0;
  if (unicode_program(area)) {
    if (kind == '6') mode = lists_in_sjis(area) ? kUtf8ToSjis : 0;
    if (kind == '7') mode = lists_in_sjis(area) ? kUcs2ToSjis : kUcs2ToUtf8;
  }
  return convert(work, area, mode, item, room, true, out);
}

int32_t cookie_item_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view text,
                         size_t room, std::string* out) {
  int32_t mode = 0;
  if (unicode_program(area)) {
    if (kind == '6') mode = lists_in_sjis(area) ? kSjisToUtf8 : 0;
    if (kind == '7') mode = lists_in_sjis(area) ? kSjisToUcs2 : kUtf8ToUcs2;
  }
  return convert(work, area, mode, text, room, true, out);
}

int32_t cookie_key(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string* key) {
  const char* name = work->WBSUB_COOKIE_NAME;
  int32_t length = WBSUB_ITEM_LENGTH(work, name, kNameSize, work->WBSUB_COOKIE_NAME_LENGTH, kind,
                                     WBSUB_COOKIE_NAME_NEGATIVE, WBSUB_COOKIE_NAME_TOO_LONG);
  if (length <= 0 || (name[0] == '\0' && name[1] == '\0')) return entry_failure(work, area, WBSUB_COOKIE_NO_NAME);
  if (cookie_list_text(work, area, kind, std::string_view(name, size_t(length)), kKeyRoom, key) != 0) return -1;
  if (WBSUB_TRACE_ACTIVE(work, 3)) {
    // The trace is UTF-8 in a Unicode program.
    std::string traced = *key;
    if (unicode_program(area) && lists_in_sjis(area)) {
      convert(work, area, kSjisToUtf8, *key, kKeyRoom * 2, false, &traced);
    }
    WBSUB_TRACE(work, ("Name of Cookie data is \"" + traced + "\"").c_str(), 3);
  }
  return 0;
}

char cookie_name_kind(const WBSUB_INTERNAL_AREA* area, const CookieKinds& kinds) {
  char kind = unicode_program(area) ? kinds.unicode_name : kinds.name;
  return kind ? kind : area->default_item_kind;
}

char cookie_value_kind(const WBSUB_INTERNAL_AREA* area, const CookieKinds& kinds) {
  char kind = unicode_program(area) ? kinds.unicode_value : kinds.value;
  return kind ? kind : area->default_item_kind;
}

int32_t national_form_refusals(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (!unicode_program(area)) {
    return area->product_kind == '2' ? 0 : entry_failure(work, area, WBSUB_NATIONAL_NOT_IN_PRODUCT);
  }
  if (area->national_space != 0 || WBSUB_GET_NATIONAL_SPACE(work) == 0) return 0;
  area->detailed_code = WBSUB_RUNTIME_INFO_MISSING;
  return -1;
}

}  // namespace websub
