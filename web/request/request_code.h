// The code the request's own texts are kept in, which the server's
// values (cookies, a function's parameters) come in: Shift-JIS in the
// Japanese product (its request cookies are read as Shift-JIS whatever the
// program's code), else the bytes as sent, which a Unicode program reads
// as UTF-8. A Unicode program's UTF-8 and UCS-2 items are converted to and
// from it; other programs' items are that code already.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/websub.h"

namespace websub {

// `item` of kind `kind` in the request's code into `out`: 0, or -1 with the
// conversion's code as the detailed code. `room` bounds the result (bytes).
int32_t to_request_code(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view item,
                        size_t room, std::string* out);
// A text in the request's code as an item of kind `kind` (at most `room`
// bytes).
int32_t from_request_code(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view text,
                          size_t room, std::string* out);
// A text in the request's code as the trace shows it (UTF-8 in a Unicode
// program); the text itself when it cannot be converted.
std::string traced_request_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, std::string_view text);

}  // namespace websub
