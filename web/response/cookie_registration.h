// WBSUB_SET_COOKIE and WBSUB_DEL_COOKIE and their forms: the cookies the
// response is to set (WBSUB_RESPONSE_COOKIES, one Set-Cookie line each).
// A cookie is kept as its URL-encoded value and its attributes in this
// order: "; expires=", "; path=", "; domain=", "; secure".
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

enum class CookieForm { kPlain, kXX, kNX, kXN, kNN };

// 0, or -1 with 8500, 8510, 8520, 8530, 8532, 8534, 8560, 8570, 9505,
// 9520, 1501 or a conversion code; or -1 after registering with 8512,
// 8514, 8522, 8524, 8540 to 8546 or 8550 (the cookie kept without what
// failed). CR, LF, NUL or ";" in the name, value, path or domain refuses
// the cookie with 8570, so no cookie can add a header line.
int32_t set_cookie_entry(WBSUB_WORK_AREA* work, CookieForm form);
// 0, or -1 with 8500, 8610, 8510, 9506, 9520, 1501 (or 8512, 8514 after
// the deletion). Only cookies registered in this request are removed.
int32_t delete_cookie_entry(WBSUB_WORK_AREA* work, CookieForm form);

}  // namespace websub
