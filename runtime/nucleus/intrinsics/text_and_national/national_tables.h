// The full-width forms that NATIONAL gives single-byte characters.
#pragma once

#include <cstdint>

namespace intrinsics {

// Unicode programs: the full-width unit of u for 0x0020 <= u <= 0x007E and
// 0xFF61 <= u <= 0xFF9F, or u itself for every other unit. MODE3 also gives
// the minus sign (U+2212) for "-" and the wave dash (U+301C) for "~"; MODE4
// their full-width forms.
char16_t full_width_unit(char16_t u, bool mode3);

// Shift-JIS programs: the double-byte code of byte b (high byte first);
// 0xFFFF for a lead byte, 0x8140 (the full-width space) for control and
// unassigned bytes. MODE1 differs from MODE2 in 0x60 (a left single quote
// instead of the full-width grave accent) and 0xB0 (a horizontal bar instead
// of the prolonged sound mark).
uint16_t shift_jis_full_width(uint8_t b, bool mode1);

}  // namespace intrinsics
