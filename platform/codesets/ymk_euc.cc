#include "platform/codesets/ymk_euc.h"

#include "platform/codesets/ymk_tables.h"

namespace platform::codesets {

bool read_euc_character(const uint8_t* at, size_t left, bool single_shifts, EucCharacter& character) {
  if (single_shifts && at[0] == 0x8F) {
    if (left < 3 || !is_euc_byte(at[1]) || !is_euc_byte(at[2])) return false;
    character = {true, static_cast<uint16_t>(at[1] << 8 | at[2]), 3};
    return true;
  }
  if (left < 2) return false;
  const uint8_t p = at[0], q = at[1];
  if (!single_shifts && is_euc_byte(p) && q >= 0x21 && q <= 0x7E) {
    character = {true, static_cast<uint16_t>(p << 8 | (q | 0x80)), 2};
    return true;
  }
  if (!is_euc_byte(p) || !is_euc_byte(q)) return false;
  character = {false, static_cast<uint16_t>(p << 8 | q), 2};
  return true;
}

bool ymk_to_euc(uint16_t ymk, EucCharacter& character) {
  if (ymk == 0x4040) ymk = 0xA1A1;
  if (const auto euc = table_euc_of_ymk(ymk)) {
    character = {euc->supplementary, euc->code, 2};
    return true;
  }
  const unsigned row = ymk >> 8, cell = ymk & 0xFF;
  auto make = [&](bool supplementary, unsigned euc_row) {
    character = {supplementary, static_cast<uint16_t>(euc_row << 8 | cell), 2};
    return true;
  };
  if (row >= 0x41 && row <= 0x75) return make(true, row + 0x60);
  if (row >= 0x76 && row <= 0x78) return make(false, row + 0x81);
  if (row >= 0x79 && row <= 0xA0) return make(true, row + 0x5D);
  if (row == 0xF7 || row == 0xF9) return false;
  if (row == 0xF8) return make(true, 0xFE);
  return make(false, row);
}

uint16_t euc_to_ymk(const EucCharacter& character) {
  const unsigned row = character.code >> 8, cell = character.code & 0xFF;
  if (const auto ymk = table_ymk_of_euc(character.code, character.supplementary)) return *ymk;
  if (!character.supplementary) {
    if (character.code == 0xA1A1) return 0x4040;
    if (row >= 0xF7 && row <= 0xF9) return static_cast<uint16_t>((row - 0x81) << 8 | cell);
    return character.code;
  }
  unsigned ymk_row = row;
  if (row >= 0xA1 && row <= 0xD5) ymk_row = row - 0x60;
  else if (row >= 0xD6 && row <= 0xFD) ymk_row = row - 0x5D;
  else if (row == 0xFE) ymk_row = 0xF8;
  return static_cast<uint16_t>(ymk_row << 8 | cell | 0x80);
}

}  // namespace platform::codesets
