// EUC double-byte characters as the converters read them: JIS X 0208
// characters and supplementary characters, in either EUC form.
#pragma once

#include <cstdint>

namespace formdefs {

struct EucCharacter {
  bool supplementary;
  uint16_t code;  // row << 8 | cell, both with bit 7 set
  uint32_t size;  // source bytes taken
};

// The character at `at`; false when the bytes are no character of the form
// (`single_shifts`: 0x8F before supplementary characters, else compact).
bool read_euc_character(const uint8_t* at, uint32_t left, bool single_shifts, EucCharacter& character);

// The EUC code of a YMK double-byte code: the exception pairs in EUC form,
// then the row rules. False for the rows without an EUC counterpart.
bool ymk_to_euc(uint16_t ymk, EucCharacter& character);
// The YMK code of an EUC character (the inverse of the above).
uint16_t euc_to_ymk(const EucCharacter& character);

}  // namespace formdefs
