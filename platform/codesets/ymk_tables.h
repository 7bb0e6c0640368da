// YMK, the maker's EBCDIC-based Japanese code set, to Shift JIS: the
// single-byte tables of its kana and ASCII forms and the double-byte codes
// (JIS X 0208 in its 1978 arrangement at JIS + 0x8080, the user-defined
// rows, and an exception table of symbols and exchanged kanji).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/codesets/shift_jis.h"

namespace platform::codesets {

inline constexpr uint8_t kYmkShiftOut = 0x28;  // into double-byte characters
inline constexpr uint8_t kYmkShiftIn = 0x29;

// The Shift JIS single byte of a YMK byte, or nothing.
std::optional<uint8_t> ymk_single_to_sjis(uint8_t byte, bool kana);

enum class DoubleResult { kConverted, kNoEquivalent, kInvalid };

// The Shift JIS pair (lead << 8 | trail) of a YMK double-byte code.
DoubleResult ymk_double_to_sjis(uint16_t code, uint16_t& sjis);

// The YMK byte of a Shift JIS single byte (the exact inverse of the table
// above; the kana form also maps 0xA0 to the space 0x40), or nothing.
std::optional<uint8_t> sjis_single_to_ymk(uint8_t byte, bool kana);

// The JIS X 0208 code (row << 8 | cell) of a YMK double-byte code: the
// space, the exception table, the user-defined rows 0x80 to 0x99 as JIS
// rows 0x00 to 0x19, and JIS + 0x8080 for rows 0xA1 and above.
DoubleResult ymk_double_to_jis(uint16_t code, uint16_t& jis);
// The exception table alone, each way.
std::optional<uint16_t> exception_jis_of_ymk(uint16_t ymk);
std::optional<uint16_t> exception_ymk_of_jis(uint16_t jis);
// The EUC code of a YMK double-byte code in table A (the JIS X 0208 plane:
// the exception table in EUC form and YMK's own rows) or table B (the
// supplementary plane, row and cell with bit 7 set), or nothing.
struct EucOfYmk {
  bool supplementary;
  uint16_t code;
};
std::optional<EucOfYmk> table_euc_of_ymk(uint16_t ymk);
// The reverse table's part for the plane: the YMK code, or nothing.
std::optional<uint16_t> table_ymk_of_euc(uint16_t euc, bool supplementary);
// The YMK code of a JIS code: the exception table read backwards, else
// JIS | 0x8080.
uint16_t jis_to_ymk_double(uint16_t jis);

// The YMK code of a Shift JIS pair: the space 0x8140 is YMK's 0x4040, the
// rest by way of its JIS code. False for an invalid pair.
inline bool sjis_to_ymk_double(uint8_t lead, uint8_t trail, uint16_t& ymk) {
  if (lead == 0x81 && trail == 0x40) {
    ymk = 0x4040;
    return true;
  }
  uint16_t jis = 0;
  if (!sjis_to_jis(lead, trail, jis)) return false;
  ymk = jis_to_ymk_double(jis);
  return true;
}

}  // namespace platform::codesets
