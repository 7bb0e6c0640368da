/*
 * Unpacks and packs glyph bitmaps, both walking down each byte column in turn, because vertical
 * neighbours are often equal and then cost one flag bit.
 */
#include "forms/barcode/text/glyph_font.h"

#include <cstddef>

namespace barsymbols {

GlyphBits decode_glyph(const uint8_t* data, uint32_t length, int width, int height) {
  int row_bytes = (width + 7) / 8;
  std::size_t total = std::size_t(row_bytes) * height;
  std::size_t flag_bytes = (total + 7) / 8;
  GlyphBits bits(total, 0);
  std::size_t next = flag_bytes;
  uint8_t last = 0;
  for (std::size_t k = 0; k < total; ++k) {
    // Data too short for its flag field counts as having no flags set, which gives a blank glyph.
    bool take = flag_bytes <= length && ((data[k / 8] >> (7 - k % 8)) & 1);
    // Once the stream runs out, the last byte repeats.
    if (take && next < length) last = data[next++];
    std::size_t column = k / height, row = k % height;
    bits[row * row_bytes + column] = last;
  }
  return bits;
}

std::vector<uint8_t> encode_glyph(const GlyphBits& bits, int width, int height) {
  int row_bytes = (width + 7) / 8;
  std::size_t total = std::size_t(row_bytes) * height;
  std::vector<uint8_t> out((total + 7) / 8, 0);
  uint8_t last = 0;
  for (std::size_t k = 0; k < total; ++k) {
    std::size_t column = k / height, row = k % height;
    uint8_t v = bits[row * row_bytes + column];
    // Starting from last = 0, leading blank bytes need no stream byte.
    if (v != last) {
      out[k / 8] |= uint8_t(0x80 >> (k % 8));
      out.push_back(v);
      last = v;
    }
  }
  return out;
}

}  // namespace barsymbols
