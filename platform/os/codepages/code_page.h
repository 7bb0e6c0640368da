// Conversions between the ANSI code page, UTF-16 and UTF-8. The ANSI code
// page is a setting (COBPLAT_ANSI_CODEPAGE, a Windows code-page number;
// default 932, Shift-JIS, as on the original system).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The ANSI code page's number.
unsigned ansi_code_page();

// The converter name (iconv) of a Windows code page.
std::string code_page_charset(unsigned page);

// Nothing when the text is not valid in its source form (last_error() set).
std::optional<std::u16string> ansi_to_utf16(std::string_view text);
std::optional<std::string> utf16_to_ansi(std::u16string_view text);
// UTF-16 to ANSI; a character without an ANSI form becomes
// `default_character`.
std::string utf16_to_ansi_with_default(std::u16string_view text, char default_character);
std::optional<std::string> utf8_to_ansi(std::string_view text);
// UTF-8 to ANSI; a character without an ANSI form, and each non-ASCII byte
// of a text that is not valid UTF-8, becomes `default_character`.
std::string utf8_to_ansi_with_default(std::string_view text, char default_character);
std::optional<std::u16string> utf8_to_utf16(std::string_view text);
// ANSI to UTF-8; a text that is not valid ANSI comes out as it went in.
std::string ansi_to_utf8_or_same(std::string_view text);
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

// The 16-bit characters of national data kept in the given byte order (an
// odd last byte is not a character).
std::u16string utf16_from_bytes(std::string_view bytes, bool big_endian);

}  // namespace platform::os
