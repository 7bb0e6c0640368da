// WBSUB_PUT_HTML: a template file written as the response body, line by
// line, its //COBOL// keywords replaced with the conversion data and its
// repeat blocks written once per value of the repeat data. Templates may
// be single-byte, Shift-JIS, UTF-8 or UTF-16 little-endian; keywords are
// matched in the request's output code, the code of the stored data.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t put_html_entry(WBSUB_WORK_AREA* work);

}  // namespace websub
