// WBSUB_ESCAPE_HTML: a value made safe to stand in HTML text and in
// attribute values. The five characters " & ' < > become the entities
// &quot; &amp; &#39; &lt; &gt;; bytes of single-byte, Shift-JIS and UTF-8
// texts (whose trail and continuation bytes never fall in that range), or
// 16-bit little-endian units of a UCS-2 text, the entities then written as
// UCS-2 too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace websub {

// The escaped form of `value` into `out`, at most `capacity` bytes; no
// entity is cut. `replaced` tells whether a character was replaced. False
// when the next piece would not fit: `out` holds what was written.
bool WBSUB_ESCAPE_HTML(std::string_view value, bool ucs2, size_t capacity, std::string* out, bool* replaced);

}  // namespace websub
