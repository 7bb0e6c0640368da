// The three built-in width bitmaps, constant data of the layer. Width mode
// 2 selects bitmap 2 (East Asian wide, full-width and ambiguous
// characters), mode 4 bitmap 3 (bitmap 1 with Latin-1 letters and kana
// extensions), every other mode bitmap 1 (the double-byte characters of
// code page 932 and the Japanese full-width symbols).
#pragma once

#include <cstdint>

namespace printplatform {

// Bitmap 1, 2 or 3 (8,192 bytes each).
const uint8_t* builtin_width_bitmap(int number);

// The built-in bitmap a width mode selects.
const uint8_t* builtin_bitmap_of_mode(uint8_t width_mode);

}  // namespace printplatform
