// The response header: WBSUB_PUT_HEAD registers the content type, the
// status and extra header lines in WBSUB_RESPONSE_HEADERS; the header is
// written once, before the first body output or at WBSUB_FREE: the status
// line ("Status: " under CGI, "HTTP/1.0 " under the servers), the
// Content-type line, the extra lines in order, the cookies, an empty line
// and the body's byte-order mark. A registered value of HIGH-VALUE or of
// blanks suppresses its line; without a registration the line is the
// default (200, text/html).
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t put_head_entry(WBSUB_WORK_AREA* work);

// Writes the whole header (WBSUB_OUTPUT_HEADER): 0, or -1 with 6120
// reported and in WBSUB_RESULT. Leaves the header-output flag to the caller.
int32_t WBSUB_OUTPUT_HEADER(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

// The header when it has not been written yet (flag set after it): 0 or -1.
int32_t write_header_once(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

}  // namespace websub
