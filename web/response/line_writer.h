// Writing to the client of the request: WBSUB_DISPLAY (a line and its
// line end) and the byte-order mark that heads a UTF-8 or UCS-2 body.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// Writes `length` bytes and a line end: X'0D000A00' once the header is
// written and the body is UCS-2 (output code "7"), else X'0D0A'. 0, or
// WBSUB_DISPLAY_NO_CONTEXT, _NULL_DATA, _NEGATIVE, _WRITE_FAILED.
int32_t WBSUB_DISPLAY(WBSUB_WORK_AREA* work, const char* data, int32_t length);

// Writes the mark of `output_code` ("6" X'EFBBBF', "7" X'FFFE', other
// codes nothing): 0 or -1.
int32_t WBSUB_PUT_BOM(WBSUB_WORK_AREA* work, char output_code);

}  // namespace websub
