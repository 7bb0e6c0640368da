/*
 * Turns a line of text into a one-bit bitmap and holds the cell arithmetic that goes with it.
 * BuildTextBitmapFont looks up and decodes the glyph of each character, scales it into its cell of
 * one upright LineBits, then rotates that whole line, inverts it and hands the bytes to the GDI.
 * The bitmap's height comes from TextHeightForWidth, so a layout that asks the same function for
 * the same width gets the height that is drawn. FitTextToHeight works the other way, deriving the
 * cell width from a height.
 */
#include "forms/barcode/text_font.h"

#include <new>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/glyph_font.h"
#include "platform/gdi/objects.h"

namespace barsymbols {

namespace {

// A one-bit image with rows padded to 16 bits, bit 7 of a byte leftmost.
struct LineBits {
  int32_t width;
  int32_t height;
  int32_t row_bytes;
  std::vector<uint8_t> bytes;
  // Rounds up to whole 16-bit units: a width of 17 gives 32 / 16 * 2 = 4 bytes a row. All bits
  // start at 0, so drawing only has to set ink.
  LineBits(int32_t w, int32_t h)
      : width(w), height(h), row_bytes((w + 15) / 16 * 2), bytes(size_t(row_bytes) * h, 0) {}
  bool get(int32_t x, int32_t y) const {
    return (bytes[size_t(y) * row_bytes + x / 8] >> (7 - x % 8)) & 1;
  }
  // Has no range check of its own; the callers keep x and y inside the image.
  void set(int32_t x, int32_t y) { bytes[size_t(y) * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8)); }
};

// A number without a font falls back to font 0, which therefore has to exist.
const GlyphFont& font_or_default(int number) {
  const GlyphFont* f = glyph_font(number);
  return f != nullptr ? *f : *glyph_font(0);
}

// Nearest-neighbour scaling with single-precision ratios and truncation: each
// source row (column) yields as many target rows (columns) as the running
// scaled position advances.
void scale_glyph_into(const GlyphBits& glyph, const GlyphFont& font, int32_t cell_width,
                      int32_t cell_height, LineBits& line, int32_t left) {
  int glyph_row_bytes = (font.width + 7) / 8;
  float r = float(cell_height) / float(font.height);
  float q = float(cell_width) / float(font.width);
  std::vector<int32_t> column_of;  // target column -> source column
  for (int j = 0, made = 0; j < font.width; ++j) {
    // For a glyph 8 wide in a cell of 12, q is 1.5 and `until` runs 1, 3, 4, 6 and so on, so
    // columns are taken once and twice in turn. In a cell of 4 it runs 0, 1, 1, 2, and every other
    // column is dropped.
    int32_t until = int32_t(float(j + 1) * q);
    for (; made < until; ++made) column_of.push_back(j);
  }
  int32_t target_row = 0;
  for (int i = 0; i < font.height; ++i) {
    int32_t until = int32_t(float(i + 1) * r);
    for (; target_row < until && target_row < line.height; ++target_row) {
      for (size_t c = 0; c < column_of.size(); ++c) {
        int j = column_of[c];
        bool ink = (glyph[size_t(i) * glyph_row_bytes + j / 8] >> (7 - j % 8)) & 1;
        int32_t x = left + int32_t(c);
        if (ink && x < line.width) line.set(x, target_row);
      }
    }
  }
}

LineBits rotate(const LineBits& src, int32_t rotation) {
  int32_t w = src.width, h = src.height;
  switch (rotation) {
    case 90: {
      LineBits out(h, w);
      // The source's left column becomes the top row and its top row the right column, which is a
      // clockwise quarter turn; width and height change places.
      for (int32_t j = 0; j < w; ++j)
        for (int32_t k = 0; k < h; ++k)
          if (src.get(j, h - 1 - k)) out.set(k, j);
      return out;
    }
    case 180: {
      LineBits out(w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          if (src.get(w - 1 - x, h - 1 - y)) out.set(x, y);
      return out;
    }
    case 270: {
      LineBits out(h, w);
      for (int32_t j = 0; j < w; ++j)
        for (int32_t k = 0; k < h; ++k)
          if (src.get(w - 1 - j, k)) out.set(k, j);
      return out;
    }
    default:
      return src;
  }
}

}  // namespace

int32_t TextHeightForWidth(int32_t cell_width, int font_number) {
  const GlyphFont& f = font_or_default(font_number);
  // The product is formed in 64 bits so a large width cannot overflow it. For a glyph 7 wide and
  // 12 high, width 5 gives (60 + 6) / 7 = 9, and TextWidthForHeight turns 9 back into 63 / 12 = 5.
  int64_t num = int64_t(cell_width) * f.height;
  return int32_t((num + f.width - 1) / f.width);
}

int32_t TextWidthForHeight(int32_t height, int font_number) {
  const GlyphFont& f = font_or_default(font_number);
  return int32_t(int64_t(height) * f.width / f.height);
}

platform::gdi::Bitmap* BuildTextBitmapFont(const char* text, int32_t length, int font_number,
                                           int32_t cell_width, int32_t pitch_gap,
                                           int32_t rotation, uint16_t* error) {
  const GlyphFont& font = font_or_default(font_number);
  // Font 0 without a gap gives up one dot of its cell so neighbours do not touch. The pitch stays
  // the same (8 + 0 becomes 7 + 1), and the height below follows the narrowed cell.
  if (pitch_gap == 0 && font_number == 0) {
    pitch_gap = 1;
    cell_width -= 1;
  }
  int32_t char_height = TextHeightForWidth(cell_width, font_number);
  // There is no gap after the last character: 3 characters of 7 + 1 take 23 dots. An empty text
  // with a positive gap comes out negative and is refused.
  int64_t line_length = int64_t(length) * (cell_width + pitch_gap) - pitch_gap;
  if (line_length < 0 || char_height < 0 || line_length > 0x7FFFFFFF) {
    *error = kErrLayout;
    return nullptr;
  }
  try {
    LineBits line(int32_t(line_length), char_height);
    for (int32_t i = 0; i < length; ++i) {
      const GlyphIndexEntry* g = find_glyph(font, static_cast<uint8_t>(text[i]));
      if (g == nullptr) {
        *error = kErrCharacter;
        return nullptr;
      }
      GlyphBits glyph = decode_glyph(font.data + g->offset, g->length, font.width, font.height);
      scale_glyph_into(glyph, font, cell_width, char_height, line, i * (cell_width + pitch_gap));
    }
    LineBits result = rotate(line, ReduceRotation(rotation));
    for (uint8_t& b : result.bytes) b = uint8_t(~b);  // ink becomes 0
    platform::gdi::Bitmap* bitmap =
        platform::gdi::create_bitmap(result.width, result.height, 1, result.bytes.data());
    if (bitmap == nullptr) *error = kErrLayout;
    return bitmap;
  } catch (const std::bad_alloc&) {
    *error = kErrMemory;
    return nullptr;
  }
}

int FitTextToHeight(int32_t available_height, SymbolLayout* layout, int font_number) {
  int32_t pitch = layout->text_cell_width + layout->text_pitch_gap;
  int32_t fitting = TextWidthForHeight(available_height - layout->text_gap, font_number);
  // The width taken from the cell goes into the gap: a pitch of 12 with 9 fitting becomes cell 9
  // and gap 3, so the characters keep their positions.
  if (pitch > fitting) {
    layout->text_pitch_gap = pitch - fitting;
    layout->text_cell_width = fitting;
    layout->text_line_height = available_height;
  }
  return 1;
}

}  // namespace barsymbols
