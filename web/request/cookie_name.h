// The cookie name of WBSUB_COOKIE_NAME as the cookie lists key it, in the
// request's code (request_code.h).
#pragma once

#include <cstdint>
#include <string>

#include "web/websub.h"

namespace websub {

// The key of WBSUB_COOKIE_NAME read as kind `kind` (8512, 8514 reported
// and kept), traced "Name of Cookie data is ...": 0, or -1 with 8510 or a
// conversion code.
int32_t cookie_key(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string* key);

}  // namespace websub
