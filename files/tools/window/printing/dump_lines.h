// The text of one printed dump line: the offset of its first byte in eight
// hexadecimal digits, sixteen cells of two hexadecimal digits, and sixteen
// characters, 73 columns in all. A byte at offset o of its record fills
// columns 9 + 3 * (o mod 16) and 10 + 3 * (o mod 16) with its digits and
// column 57 + (o mod 16) with its character.
#pragma once

#include <cstdint>

namespace filetoolwin {

inline constexpr const char* kDumpColumnHeader =
    "[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF";

// How a byte shows in the character column.
struct DumpCharacterRule {
  // For the EBCDIC code sets: the byte conversion to the PC code set and its
  // kind (1 EBCDIC kana, 0 EBCDIC ASCII); null for the others.
  int32_t (*from_ebcdic)(int32_t character, int32_t kind, int32_t substitute) = nullptr;
  int32_t kind = 0;
  // A Japanese system shows the half-width katakana 0xA1 to 0xDF.
  bool japanese = false;
};

// The character shown for `byte`: "." for control characters, 0x7F, 0x80 to
// 0xA0 and 0xE0 to 0xFF, and for every value from 0x80 up on a system that
// is not Japanese.
char dump_character(uint8_t byte, const DumpCharacterRule& rule);

// `line` (kDumpLineWidth characters and a terminator) becomes the offset
// and blanks.
void start_dump_line(char* line, uint32_t offset);
// `line` becomes blanks.
void blank_dump_line(char* line);
// Puts the byte at `offset` of its record into its cells of `line`.
void put_dump_byte(char* line, uint32_t offset, uint8_t byte, const DumpCharacterRule& rule);

}  // namespace filetoolwin
