#include "web/response/text_output.h"

#include <string>

#include "web/frame/entry_frame.h"
#include "web/lookup/item_length.h"
#include "web/response/line_writer.h"
#include "web/response/response_header.h"
#include "web/services/charcode.h"
#include "web/services/messages.h"

namespace websub {
namespace {

constexpr int32_t kTextSize = 1024;

int32_t put_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (write_header_once(work, area) != 0) return -1;
  int32_t length = WBSUB_ITEM_LENGTH(work, work->WBSUB_TEXT, kTextSize, work->WBSUB_TEXT_LENGTH,
                                     area->default_item_kind, WBSUB_TEXT_NEGATIVE, WBSUB_TEXT_TOO_LONG);
  WBSUB_TRACE(work, ("Specified string is \"" + std::string(work->WBSUB_TEXT, size_t(length)) + "\"").c_str(), 3);
  const char* text = work->WBSUB_TEXT;
  char16_t wide[kTextSize];
  if (area->runtime_code_kind == 1 && area->output_code == '7' && length > 0) {
    int32_t units = 0;
    if (WBSUB_CONVERT_CHARCODE(work, text, length, wide, kTextSize, &units, kUtf8ToUcs2, true) != 0) {
      area->detailed_code = work->WBSUB_RESULT;
      return -1;
    }
    text = reinterpret_cast<const char*>(wide);
    length = units * 2;
  }
  if (WBSUB_DISPLAY(work, text, length) != 0) report_code(work, WBSUB_WRITE_FAILED);
  return area->detailed_code != 0 ? -1 : 0;
}

}  // namespace

int32_t put_text_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_PUT_TEXT", &put_text); }

}  // namespace websub
