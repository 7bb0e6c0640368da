// Character classes of the operand parsers. The double-byte classes follow
// the session's code set for names (code_set: 0 Shift-JIS, 1 EUC, 2 UTF-8,
// which has no lead bytes); a code set outside 0-2 is internal error
// 12201, a double-byte question asked of code set 2 internal error 12202.
#pragma once

#include <cstdint>

namespace debugengine {

enum name_code_set : uint16_t { kShiftJis = 0, kEuc = 1, kNamesUtf8 = 2 };

// Class bits of the single-byte table.
enum : uint8_t {
  kClassBlank = 0x01, kClassHex = 0x02, kClassHyphen = 0x04, kClassDigit = 0x08,
  kClassUpper = 0x10, kClassLower = 0x20, kClassUnderscore = 0x40, kClassSeparator = 0x80,
};
uint8_t chr_class(uint8_t byte);

bool chr_is_lead_byte(uint8_t byte);
// Letters, digits, hyphen and underscore; in Shift-JIS the half-width
// katakana bytes, in EUC their prefix 0x8E.
bool chr_is_word_char(uint8_t byte);
bool chr_is_word_letter(uint8_t byte);
bool chr_is_lower(uint8_t byte);
bool chr_is_upper(uint8_t byte);
bool chr_is_digit(uint8_t byte);
bool chr_is_hex_digit(uint8_t byte);
bool chr_is_separator(uint8_t byte);
// The double-byte dash, hyphen and minus; the double-byte space.
bool chr_is_national_hyphen(const uint8_t* character);
bool chr_is_national_space(const uint8_t* character);
// Whether the byte after the lead byte at `lead` may end its character;
// false when `lead` is no lead byte.
bool chr_is_valid_trail(const uint8_t* lead);

// The length of the character at `at` with `remaining` bytes left: 7 for a
// substitute mark while the session checks for them; else 2 for a lead
// byte of the ANSI code page with its second byte still in the text, else
// 1 (a lead byte that ends the text is one byte).
uint32_t chr_length(const uint8_t* at, uint32_t remaining);

// The width of the character at `at` in the session's code set: 3 for an
// EUC three-byte character, 2 for a double-byte character (its second byte
// valid) or an EUC katakana, else 1; never more than `remaining`.
uint32_t chr_width(const uint8_t* at, uint32_t remaining);

// 0 with *offset = length when every character is valid; 1 with *offset at
// the first double-byte character whose second byte is invalid or missing
// (never 1 in code set 2).
int chr_check_text(const uint8_t* text, uint32_t length, uint32_t* offset);

}  // namespace debugengine
