// YMK double-byte codes and EUC: tables A and B, then the row rules of the
// YMK rows JIS lacks; and EUC double-byte characters as they are read in
// either EUC form (with single shifts, or compact: a supplementary
// character as a first byte 0xA1 to 0xFE and a second byte 0x21 to 0x7E).
// The library's own conversions and the form definition reader's
// own-table converters both map YMK to EUC with these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::codesets {

inline bool is_euc_byte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

struct EucCharacter {
  bool supplementary;  // a character of the 0x8F plane
  uint16_t code;       // row << 8 | cell, both with bit 7 set
  uint32_t size;       // source bytes taken
};

// The character at `at`; false when the bytes are no character of the form.
bool read_euc_character(const uint8_t* at, size_t left, bool single_shifts, EucCharacter& character);

// The EUC character of a YMK double-byte code (0x4040 is the space 0xA1A1):
// table A, table B, then the row rules. False for rows 0xF7 and 0xF9, which
// have no EUC counterpart.
bool ymk_to_euc(uint16_t ymk, EucCharacter& character);
// The YMK code of an EUC character: the reverse table's part for its
// plane, then the reverse row rules.
uint16_t euc_to_ymk(const EucCharacter& character);

}  // namespace platform::codesets
