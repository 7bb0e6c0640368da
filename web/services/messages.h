// Numbered messages of the web library: a detailed code becomes the line
// "COB-nnnnn: WBSUB  :text" from the message library of the product's
// language (webmsgja, webmsgen), in the trace log and, when the program
// asks for it, on the client.
#pragma once

#include <cstdint>
#include <string_view>

#include "web/websub.h"

namespace websub {

// Reports the internal area's detailed code: 0 (nothing to report, or the
// message written) or -1 (no message library or no text for the code: the
// two fallback lines are written instead).
int32_t WBSUB_PUT_ERR(WBSUB_WORK_AREA* work);

// Sets the detailed code of the request and reports it, through a
// temporary internal area when the request has no usable one. WBSUB_RESULT
// is left to the caller.
void report_code(WBSUB_WORK_AREA* work, int32_t code);
// report_code, then WBSUB_RESULT = code; returns -1 for the entry to return.
int32_t fail_with(WBSUB_WORK_AREA* work, int32_t code);

// Writes a line (the text and a line end) to the client of the request.
// False when there is no server context or the server refused.
bool display_line(WBSUB_WORK_AREA* work, std::string_view text);

}  // namespace websub
