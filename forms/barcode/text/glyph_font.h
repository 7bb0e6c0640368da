// The two bitmap fonts of the human-readable line. Each holds the same 160
// codes: 0x20-0x7E, 0x80 and 0x81 (the alternative shapes of backslash and
// tilde: yen sign and overline) and the half-width katakana 0xA1-0xDF. Glyphs
// are one-bit bitmaps, stored compressed (see decode_glyph).
#pragma once

#include <cstdint>
#include <vector>

namespace barsymbols {

struct GlyphIndexEntry {
  uint16_t code;
  uint16_t zero;
  uint32_t offset;  // of the glyph's data from the font's data base
  uint32_t length;  // bytes of data
};
static_assert(sizeof(GlyphIndexEntry) == 12);

struct GlyphFont {
  uint16_t glyph_count;
  uint16_t height;  // rows
  uint16_t width;   // columns
  const GlyphIndexEntry* index;  // ascending by code
  const uint8_t* data;
};

// Font 0 (61 rows by 45 columns) serves every symbology; font 1 (68 by 34)
// is the narrower design. Null for any other number.
const GlyphFont* glyph_font(int number);

// The glyph of `code` in one of the two fonts, or null when it has none.
const GlyphIndexEntry* find_glyph(const GlyphFont& font, uint8_t code);

// A glyph bitmap: rows of (width + 7) / 8 bytes, bit 7 the leftmost pixel,
// 1 = ink.
using GlyphBits = std::vector<uint8_t>;

// Compressed form: a flag field of ceil(bytes / 8) bytes (bit 7 of the first
// byte is flag 0), then a stream. The bitmap's bytes are produced column byte
// by column byte and, within one, row by row; byte k takes the next stream
// byte when flag k is set, else repeats the byte produced last (0 at first).
GlyphBits decode_glyph(const uint8_t* data, uint32_t length, int width, int height);
std::vector<uint8_t> encode_glyph(const GlyphBits& bits, int width, int height);

// The decoded bitmap of one of the font's glyphs (`glyph` points into its
// index). Each font's glyphs are decoded once, at the first call of this or
// find_glyph.
const GlyphBits& glyph_bits(const GlyphFont& font, const GlyphIndexEntry* glyph);

}  // namespace barsymbols
