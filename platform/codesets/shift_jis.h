// The shift coding between JIS X 0208 codes and Shift-JIS codes: byte by
// byte for the code converters and the conversion library's stand-in, and
// as 16-bit codes with the user-defined rows for the YMK tables and the
// form definition reader.
#pragma once

#include <cstdint>

namespace platform::codesets {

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

// The lead and trail bytes of a Shift-JIS pair (the user-defined area
// included).
inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool is_sjis_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The Shift JIS pair of a JIS code; rows 0x00 to 0x19 are the user-defined
// area (lead bytes 0xF0 to 0xFC). Inline: the converters run it once a
// character.
inline uint16_t jis_to_sjis(uint16_t jis) {
  unsigned row = jis >> 8;
  if (row <= 0x19) row += 0x7F;
  uint8_t lead = 0, trail = 0;
  jis_to_sjis(static_cast<uint8_t>(row), static_cast<uint8_t>(jis), lead, trail);
  return static_cast<uint16_t>(lead << 8 | trail);
}

// The JIS code of a valid Shift JIS pair; lead bytes 0xF0 to 0xFC (the
// user-defined area) give rows 0x00 to 0x19. False for an invalid pair.
inline bool sjis_to_jis(uint8_t lead, uint8_t trail, uint16_t& jis) {
  if (!is_sjis_lead(lead) || !is_sjis_trail(trail)) return false;
  uint8_t row = 0, cell = 0;
  sjis_to_jis(lead, trail, row, cell);
  if (row >= 0x7F && row <= 0x98) row = static_cast<uint8_t>(row - 0x7F);
  jis = static_cast<uint16_t>(row << 8 | cell);
  return true;
}

}  // namespace platform::codesets
