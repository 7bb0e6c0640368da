// The shift coding between JIS X 0208 codes and Shift-JIS codes.
#pragma once

#include <cstdint>

namespace codeconv {

// JIS (j1, j2), each 0x21-0x7E, to Shift-JIS. Rows 0x75-0x7E, empty in JIS
// X 0208, follow the same rule (7E 7E -> EF FC).
inline void jis_to_sjis(uint8_t j1, uint8_t j2, uint8_t& s1, uint8_t& s2) {
  unsigned row = j1, cell = j2;
  if ((row & 1) == 0) {
    row -= 1;
    cell += 0x5E;
  }
  unsigned lead = row / 2 + 0x71;
  if (lead >= 0xA0) lead += 0x40;
  unsigned trail = cell + 0x1F;
  if (trail >= 0x7F) trail += 1;
  s1 = static_cast<uint8_t>(lead);
  s2 = static_cast<uint8_t>(trail);
}

// Shift-JIS (s1 0x81-0x9F or 0xE0-0xEF, s2 0x40-0xFC but 0x7F) to JIS.
inline void sjis_to_jis(uint8_t s1, uint8_t s2, uint8_t& j1, uint8_t& j2) {
  unsigned lead = s1, trail = s2;
  if (lead >= 0xE0) lead -= 0x40;
  if (trail >= 0x80) trail -= 1;
  unsigned row = (2 * lead - 0xE1) & 0xFF;
  unsigned cell = trail - 0x1F;
  if (cell >= 0x7F) {
    row += 1;
    cell -= 0x5E;
  }
  j1 = static_cast<uint8_t>(row);
  j2 = static_cast<uint8_t>(cell);
}

}  // namespace codeconv
