#include "forms/barcode/text/text_font.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/size_limits.h"
#include "forms/barcode/text/glyph_font.h"
#include "platform/gdi/objects.h"

namespace barsymbols {

namespace {

using LineBits = TextBits;

const GlyphFont& font_or_default(int number) {
  const GlyphFont* f = glyph_font(number);
  return f != nullptr ? *f : *glyph_font(0);
}

// A font's glyphs scaled to one cell, each scaled when first asked for.
// Nearest-neighbour scaling with single-precision ratios and truncation:
// each source row (column) yields as many target rows (columns) as the
// running scaled position advances.
class ScaledGlyphs {
 public:
  bool holds(const GlyphFont& font, int32_t cell_width, int32_t cell_height) const {
    return font_ == &font && cell_width_ == cell_width && cell_height_ == cell_height;
  }
  void reset(const GlyphFont& font, int32_t cell_width, int32_t cell_height) {
    font_ = &font;
    cell_width_ = cell_width;
    cell_height_ = cell_height;
    column_of_.clear();
    row_of_.clear();
    float q = float(cell_width) / float(font.width);
    for (int j = 0, made = 0; j < font.width; ++j) {
      int32_t until = int32_t(float(j + 1) * q);
      for (; made < until; ++made) column_of_.push_back(j);
    }
    float r = float(cell_height) / float(font.height);
    for (int i = 0, made = 0; i < font.height; ++i) {
      int32_t until = int32_t(float(i + 1) * r);
      for (; made < until && made < cell_height; ++made) row_of_.push_back(i);
    }
    row_bytes_ = int32_t(column_of_.size() + 7) / 8;
    glyphs_.assign(font.glyph_count, {});
    words_.assign(font.glyph_count, {});
    made_.assign(font.glyph_count, false);
  }
  int32_t width() const { return int32_t(column_of_.size()); }
  int32_t height() const { return int32_t(row_of_.size()); }
  int32_t row_bytes() const { return row_bytes_; }
  // Rows of row_bytes(), bit 7 leftmost.
  const std::vector<uint8_t>& glyph(const GlyphIndexEntry* entry) {
    size_t k = size_t(entry - font_->index);
    make(k, entry);
    return glyphs_[k];
  }
  // The same rows as words, bit 31 the leftmost pixel: for glyphs of up to
  // 32 columns (empty otherwise).
  const std::vector<uint32_t>& words(const GlyphIndexEntry* entry) {
    size_t k = size_t(entry - font_->index);
    make(k, entry);
    return words_[k];
  }

 private:
  void make(size_t k, const GlyphIndexEntry* entry) {
    if (made_[k]) return;
    glyphs_[k] = scale(glyph_bits(*font_, entry));
    if (column_of_.size() <= 32) {
      std::vector<uint32_t>& w = words_[k];
      w.assign(row_of_.size(), 0);
      for (size_t t = 0; t < row_of_.size(); ++t)
        for (int32_t b = 0; b < row_bytes_; ++b)
          w[t] |= uint32_t(glyphs_[k][t * row_bytes_ + b]) << (24 - 8 * b);
    }
    made_[k] = true;
  }

  std::vector<uint8_t> scale(const GlyphBits& glyph) const {
    int glyph_row_bytes = (font_->width + 7) / 8;
    std::vector<uint8_t> out(size_t(row_bytes_) * row_of_.size(), 0);
    for (size_t t = 0; t < row_of_.size(); ++t) {
      const uint8_t* in = glyph.data() + size_t(row_of_[t]) * glyph_row_bytes;
      uint8_t* row = out.data() + t * row_bytes_;
      for (size_t c = 0; c < column_of_.size(); ++c) {
        int j = column_of_[c];
        if ((in[j / 8] >> (7 - j % 8)) & 1) row[c / 8] |= uint8_t(0x80 >> (c % 8));
      }
    }
    return out;
  }

  const GlyphFont* font_ = nullptr;
  int32_t cell_width_ = 0, cell_height_ = 0, row_bytes_ = 0;
  std::vector<int32_t> column_of_;  // target column -> source column
  std::vector<int32_t> row_of_;     // target row -> source row
  std::vector<std::vector<uint8_t>> glyphs_;
  std::vector<std::vector<uint32_t>> words_;
  std::vector<bool> made_;
};

// Cells up to this many pixels keep their scaled glyphs between lines (the
// last size); larger ones are scaled for the one line.
constexpr int64_t kKeptCellPixels = 1 << 16;

// The kept glyphs: one set for the process, used by one line at a time (a
// line that finds them in use scales its own). Not one set a thread: the
// PDF drawing library loads this library with each document and unloads
// it after, and a thread's copy would be destroyed when its thread ends,
// by code no longer there. A static object is destroyed with the library.
struct KeptGlyphs {
  std::mutex in_use;
  ScaledGlyphs cells;
};

KeptGlyphs& kept_glyphs() {
  static KeptGlyphs kept;
  return kept;
}

// ORs a scaled glyph into the line with its left edge at column `left`,
// leaving out what falls beyond the line's width.
// The line's bytes carry this many bytes of slack past the last row while
// glyphs are placed, so a row's word may be read and written whole.
constexpr size_t kLineSlack = 8;
static_assert(std::endian::native == std::endian::little);

void place_glyph(ScaledGlyphs& cells, const GlyphIndexEntry* entry, LineBits& line,
                 int32_t left) {
  int32_t rows = std::min(cells.height(), line.height);
  int32_t width = std::min(cells.width(), line.width - left);
  if (width <= 0) return;
  int32_t bytes = (width + 7) / 8, shift = left % 8;
  const std::vector<uint32_t>& words = cells.words(entry);
  if (width == cells.width() && !words.empty()) {
    // A row of up to 32 pixels is ORed in as one big-endian word of the
    // line's bytes; the bits it adds lie inside the line's width, the rest
    // of the word is written back as it was.
    for (int32_t t = 0; t < rows; ++t) {
      if (words[t] == 0) continue;
      uint8_t* out = line.bytes.data() + size_t(t) * line.row_bytes + left / 8;
      uint64_t w;
      std::memcpy(&w, out, sizeof w);
      w = __builtin_bswap64(__builtin_bswap64(w) | (uint64_t(words[t]) << (32 - shift)));
      std::memcpy(out, &w, sizeof w);
    }
    return;
  }
  const std::vector<uint8_t>& glyph = cells.glyph(entry);
  // A glyph holds no bits beyond its width: only one cut by the line's end
  // needs its last byte masked.
  uint8_t last_mask = width == cells.width() ? 0xFF : uint8_t(0xFF << (8 * bytes - width));
  for (int32_t t = 0; t < rows; ++t) {
    const uint8_t* in = glyph.data() + size_t(t) * cells.row_bytes();
    uint8_t* out = line.bytes.data() + size_t(t) * line.row_bytes + left / 8;
    for (int32_t k = 0; k < bytes; ++k) {
      uint8_t v = in[k];
      if (k == bytes - 1) v &= last_mask;
      if (v == 0) continue;
      out[k] |= uint8_t(v >> shift);
      // What spills into the next byte lies inside the line's width.
      uint8_t spill = uint8_t(v << (8 - shift));
      if (spill != 0) out[k + 1] |= spill;
    }
  }
}

LineBits rotate(const LineBits& src, int32_t rotation) {
  int32_t w = src.width, h = src.height;
  switch (rotation) {
    case 90: {
      LineBits out(h, w);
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
  int64_t num = int64_t(cell_width) * f.height;
  return int32_t((num + f.width - 1) / f.width);
}

int32_t TextWidthForHeight(int32_t height, int font_number) {
  const GlyphFont& f = font_or_default(font_number);
  return int32_t(int64_t(height) * f.width / f.height);
}

bool BuildTextBits(const char* text, int32_t length, int font_number, int32_t cell_width,
                   int32_t pitch_gap, int32_t rotation, TextBits* out, uint16_t* error) {
  const GlyphFont& font = font_or_default(font_number);
  if (pitch_gap == 0 && font_number == 0) {
    pitch_gap = 1;
    cell_width -= 1;
  }
  if (cell_width > kLargestBitmap || pitch_gap > kLargestBitmap) {
    *error = kErrLayout;
    return false;
  }
  int32_t char_height = TextHeightForWidth(cell_width, font_number);
  int64_t line_length = int64_t(length) * (int64_t(cell_width) + pitch_gap) - pitch_gap;
  // A line the drawing layer could not take as a bitmap fails before its
  // bits are allocated: its sides come from the caller's rectangle.
  if (line_length < 0 || char_height < 0 || line_length > kLargestBitmap ||
      char_height > kLargestBitmap || line_length * char_height > kLargestTextPixels) {
    *error = kErrLayout;
    return false;
  }
  try {
    LineBits line(int32_t(line_length), char_height, kLineSlack);
    KeptGlyphs& kept = kept_glyphs();
    std::unique_lock<std::mutex> hold(kept.in_use, std::defer_lock);
    const bool keep = int64_t(cell_width) * char_height <= kKeptCellPixels && hold.try_lock();
    ScaledGlyphs one_line;
    ScaledGlyphs& cells = keep ? kept.cells : one_line;
    if (!cells.holds(font, cell_width, char_height)) cells.reset(font, cell_width, char_height);
    for (int32_t i = 0; i < length; ++i) {
      const GlyphIndexEntry* g = find_glyph(font, static_cast<uint8_t>(text[i]));
      if (g == nullptr) {
        *error = kErrCharacter;
        return false;
      }
      place_glyph(cells, g, line, i * (cell_width + pitch_gap));
    }
    line.bytes.resize(line.bytes.size() - kLineSlack);
    int32_t turn = ReduceRotation(rotation);
    *out = turn == 0 ? std::move(line) : rotate(line, turn);
    return true;
  } catch (const std::bad_alloc&) {
    *error = kErrMemory;
    return false;
  }
}

platform::gdi::Bitmap* TextBitsBitmap(const TextBits& bits, uint16_t* error) {
  try {
    std::vector<uint8_t> inverted(bits.bytes.size());
    for (size_t i = 0; i < inverted.size(); ++i) inverted[i] = uint8_t(~bits.bytes[i]);  // ink becomes 0
    platform::gdi::Bitmap* bitmap =
        platform::gdi::create_bitmap(bits.width, bits.height, 1, inverted.data());
    if (bitmap == nullptr) *error = kErrLayout;
    return bitmap;
  } catch (const std::bad_alloc&) {
    *error = kErrMemory;
    return nullptr;
  }
}

platform::gdi::Bitmap* BuildTextBitmapFont(const char* text, int32_t length, int font_number,
                                           int32_t cell_width, int32_t pitch_gap,
                                           int32_t rotation, uint16_t* error) {
  TextBits bits;
  if (!BuildTextBits(text, length, font_number, cell_width, pitch_gap, rotation, &bits, error))
    return nullptr;
  return TextBitsBitmap(bits, error);
}

int FitTextToHeight(int32_t available_height, SymbolLayout* layout, int font_number) {
  int32_t pitch = layout->text_cell_width + layout->text_pitch_gap;
  int32_t fitting = TextWidthForHeight(available_height - layout->text_gap, font_number);
  if (pitch > fitting) {
    layout->text_pitch_gap = pitch - fitting;
    layout->text_cell_width = fitting;
    layout->text_line_height = available_height;
  }
  return 1;
}

}  // namespace barsymbols
