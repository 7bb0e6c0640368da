// The human-readable line font: scaled, rotated line bitmaps of the two glyph
// fonts, and the cell arithmetic the layouts use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/barcode/frame/linear_layout.h"

namespace platform::gdi {
class Bitmap;
}

namespace barsymbols {

// Character height for a cell width: ceil(width * glyph height / glyph width).
int32_t TextHeightForWidth(int32_t cell_width, int font_number = 0);
// Largest cell width for a height: floor(height * glyph width / glyph height).
int32_t TextWidthForHeight(int32_t height, int font_number = 0);

// A one-bit image of a text line: rows of `row_bytes` (padded to 16 bits),
// bit 7 of a byte the leftmost pixel, 1 = ink.
struct TextBits {
  int32_t width = 0;
  int32_t height = 0;
  int32_t row_bytes = 0;
  std::vector<uint8_t> bytes;
  TextBits() = default;
  // `spare` zero bytes follow the rows (room to work past the last one).
  TextBits(int32_t w, int32_t h, size_t spare = 0)
      : width(w), height(h), row_bytes((w + 15) / 16 * 2), bytes(size_t(row_bytes) * h + spare, 0) {}
  bool get(int32_t x, int32_t y) const {
    return (bytes[size_t(y) * row_bytes + x / 8] >> (7 - x % 8)) & 1;
  }
  void set(int32_t x, int32_t y) { bytes[size_t(y) * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8)); }
};

// The line's bits, rotated clockwise by `rotation`: true, or false with
// `error` set as BuildTextBitmapFont sets it (bar a bitmap not created).
bool BuildTextBits(const char* text, int32_t length, int font_number, int32_t cell_width,
                   int32_t pitch_gap, int32_t rotation, TextBits* out, uint16_t* error);
// A monochrome bitmap of the bits (ink 0, background 1), or null with
// `error` 17 when it cannot be created. The caller deletes it.
platform::gdi::Bitmap* TextBitsBitmap(const TextBits& bits, uint16_t* error);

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
