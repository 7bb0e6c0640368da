// WBSUB_GET_COOKIE and its forms: a cookie of the request by its name into
// WBSUB_COOKIE_VALUE (filled first with the value item's blanks), its
// length to WBSUB_COOKIE_VALUE_LENGTH, WBSUB_SEARCH_FLAG "1" when found.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

enum class CookieGet { kPlain, kPlainN, kXX, kNX, kXN, kNN };

// 0 (8820 without request cookies, 8512, 8514, 8810 left in WBSUB_RESULT),
// or -1 with 8510, 9507, 9508, 9520, 1501 or a conversion code.
int32_t get_cookie_entry(WBSUB_WORK_AREA* work, CookieGet form);

}  // namespace websub
