// Text between Java's UTF-16 and the COBOL program's code sets: Shift-JIS
// (code page 932 for Japanese users, else the English code page 1252), with
// the code-point fix-ups that keep Java's and the code page's forms of a few
// characters apart, and the trimming of trailing blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "objects/javabridge/common/unicode_fixups.h"

namespace javabridge {

// 932 when COBCOM_LOCALE gives 2, else 1252; asked anew for each conversion.
unsigned conversion_code_page();

// UTF-16 to the conversion code page, after the fix-ups; a character
// without a form there (a lone surrogate among them) becomes '?'.
std::string utf16_to_sjis(std::u16string_view text);
// The code page's text up to its first zero byte to UTF-16, with the
// fix-ups; nothing when it is not valid text of the code page.
std::optional<std::u16string> sjis_to_utf16(std::string_view text);

// The byte pairs of UTF-16 exchanged (big-endian to native and back).
std::u16string swap_utf16_bytes(std::u16string_view units);

// Trailing blanks cut from text in a buffer of at least `length` + 2 bytes:
// a terminator is written where the run of blanks begins and the new length
// is returned (the bytes or twice the units before the first terminator);
// text that does not end in blanks keeps its length. Scans never step past
// `length`: a last lead byte whose second byte is missing is one character.
int32_t trim_sjis_alphanumeric(char* data, int32_t length);
int32_t trim_sjis_national(char* data, int32_t length);
int32_t trim_utf8_alphanumeric(char* data, int32_t length);
// The national blank U+3000 in the byte order of the run unit's code set:
// big-endian when it is Unicode (4), else little-endian.
int32_t trim_utf16_national(char* data, int32_t length, int32_t code_set);

}  // namespace javabridge
