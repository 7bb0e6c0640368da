// The human-readable line font: scaled, rotated line bitmaps of the two glyph
// fonts, and the cell arithmetic the layouts use.
#pragma once

#include <cstdint>

#include "forms/barcode/linear_layout.h"

namespace platform::gdi {
class Bitmap;
}

namespace barsymbols {

// Character height for a cell width: ceil(width * glyph height / glyph width).
int32_t TextHeightForWidth(int32_t cell_width, int font_number = 0);
// Largest cell width for a height: floor(height * glyph width / glyph height).
int32_t TextWidthForHeight(int32_t height, int font_number = 0);

// A monochrome bitmap of the line (ink 0, background 1), rotated clockwise by
// `rotation`, or null with `error` set: 1 out of memory, 17 a negative line
// length or a bitmap that cannot be created, 258 a character without glyph.
// The caller deletes the bitmap.
platform::gdi::Bitmap* BuildTextBitmapFont(const char* text, int32_t length, int font_number,
                                           int32_t cell_width, int32_t pitch_gap,
                                           int32_t rotation, uint16_t* error);
inline platform::gdi::Bitmap* BuildTextBitmap(const char* text, int32_t length,
                                              int32_t cell_width, int32_t pitch_gap,
                                              int32_t rotation, uint16_t* error) {
  return BuildTextBitmapFont(text, length, 0, cell_width, pitch_gap, rotation, error);
}

// Shrinks the text cells so the characters fit `available_height` (text gap
// included), keeping their pitch. Always 1.
int FitTextToHeight(int32_t available_height, SymbolLayout* layout, int font_number = 0);

}  // namespace barsymbols
