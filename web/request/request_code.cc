#include "web/request/request_code.h"

#include "web/services/charcode.h"

namespace websub {
namespace {

bool unicode_program(const WBSUB_INTERNAL_AREA* area) { return area->runtime_code_kind == 1; }
bool kept_in_sjis(const WBSUB_INTERNAL_AREA* area) { return area->product_kind == '2'; }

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

int32_t to_request_code(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view item,
                        size_t room, std::string* out) {
  int32_t mode = 0;
  if (unicode_program(area)) {
    if (kind == '6') mode = kept_in_sjis(area) ? kUtf8ToSjis : 0;
    if (kind == '7') mode = kept_in_sjis(area) ? kUcs2ToSjis : kUcs2ToUtf8;
  }
  return convert(work, area, mode, item, room, true, out);
}

int32_t from_request_code(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view text,
                          size_t room, std::string* out) {
  int32_t mode = 0;
  if (unicode_program(area)) {
    if (kind == '6') mode = kept_in_sjis(area) ? kSjisToUtf8 : 0;
    if (kind == '7') mode = kept_in_sjis(area) ? kSjisToUcs2 : kUtf8ToUcs2;
  }
  return convert(work, area, mode, text, room, true, out);
}

std::string traced_request_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view text) {
  std::string traced(text);
  if (unicode_program(area) && kept_in_sjis(area)) convert(work, area, kSjisToUtf8, text, text.size() * 2, false, &traced);
  return traced;
}

}  // namespace websub
