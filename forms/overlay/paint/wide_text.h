// Text in the wide form for wide output: Shift JIS text (the ANSI code
// page) converted to UTF-16 with substitutes for characters it cannot
// translate, and the full-width test of a UTF-16 unit.
#pragma once

#include <cstdint>

namespace backdrop::paint {

// Converts `bytes` of Shift JIS text into at most `capacity` UTF-16 units
// at `out`. A character without a translation becomes the substitute of
// its length (`double_substitute`, two bytes, when it is a lead byte that
// translates, else U+3000; `single_substitute` when non-zero and it
// translates, else U+0020). The byte length of the result; 0 for missing
// text or output, or when the result does not fit.
uint32_t SjisToWideWithSubstitutes(const uint8_t* text, uint32_t bytes, char16_t* out, uint32_t capacity,
                                   const uint8_t* double_substitute, uint8_t single_substitute);

// 1 with `full` set (1 full width, 0 half width); 0 without `full`.
int32_t IsFullWidthChar(char16_t unit, int32_t* full);

// Whether the unit's East Asian Width is wide, fullwidth or ambiguous.
bool full_width_unit(char16_t unit);

}  // namespace backdrop::paint
