// What the cookie entries share: the code the cookie lists hold their
// texts in, and the cookie name of WBSUB_COOKIE_NAME as the lists key it.
//
// The lists hold the request's own code: Shift-JIS in the Japanese product
// (its request cookies are read as Shift-JIS whatever the program's code),
// else the bytes as the request sent them, which a Unicode program reads as
// UTF-8. A Unicode program's UTF-8 and UCS-2 items are converted to and
// from that code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/websub.h"

namespace websub {

// `item` of kind `kind` in the lists' code into `out`: 0, or -1 with the
// conversion's code as the detailed code. `room` bounds the result (bytes).
int32_t cookie_list_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view item,
                         size_t room, std::string* out);
// A text of the lists as an item of kind `kind` (at most `room` bytes).
int32_t cookie_item_text(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string_view text,
                         size_t room, std::string* out);

// The key of WBSUB_COOKIE_NAME read as kind `kind` (8512, 8514 reported
// and kept), traced "Name of Cookie data is ...": 0, or -1 with 8510 or a
// conversion code.
int32_t cookie_key(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char kind, std::string* key);

// The item kinds of a cookie entry's name and value: (system-code-page
// program, Unicode program); '\0' the default item kind.
struct CookieKinds {
  char name, value;
  char unicode_name, unicode_value;
};
inline constexpr CookieKinds kCookieXX{'1', '1', '6', '6'};
inline constexpr CookieKinds kCookieNX{'3', '1', '7', '6'};
inline constexpr CookieKinds kCookieXN{'1', '3', '6', '7'};
inline constexpr CookieKinds kCookieNN{'3', '3', '7', '7'};

char cookie_name_kind(const WBSUB_INTERNAL_AREA* area, const CookieKinds& kinds);
char cookie_value_kind(const WBSUB_INTERNAL_AREA* area, const CookieKinds& kinds);

// The refusals of a national form (9520 outside the Japanese product; 1501
// without the Unicode program's national space): 0 or -1.
int32_t national_form_refusals(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

}  // namespace websub
