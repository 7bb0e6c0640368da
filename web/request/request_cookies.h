// The request's cookies (the Cookie header split at ";" like form data)
// and WBSUB_INIT_COOKIE, which resets the cookies the response will set.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// 0 (cookies in WBSUB_REQUEST_COOKIES, or none sent), or -1 with 3850 or
// 3002 reported and in WBSUB_RESULT.
int32_t read_request_cookies(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

int32_t init_cookie_entry(WBSUB_WORK_AREA* work);

}  // namespace websub
