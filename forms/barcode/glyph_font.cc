#include "forms/barcode/glyph_font.h"

#include <algorithm>

namespace barsymbols {

extern const GlyphFont kGlyphFont0;
extern const GlyphFont kGlyphFont1;

const GlyphFont* glyph_font(int number) {
  if (number == 0) return &kGlyphFont0;
  if (number == 1) return &kGlyphFont1;
  return nullptr;
}

namespace {

// A font's glyphs by code (null where it has none), for a line's lookups.
struct GlyphsByCode {
  const GlyphIndexEntry* glyph[256] = {};
  explicit GlyphsByCode(const GlyphFont& font) {
    for (int i = 0; i < font.glyph_count; ++i)
      if (font.index[i].code < 256) glyph[font.index[i].code] = &font.index[i];
  }
};

}  // namespace

const GlyphIndexEntry* find_glyph(const GlyphFont& font, uint8_t code) {
  static const GlyphsByCode by_code[2] = {GlyphsByCode(kGlyphFont0), GlyphsByCode(kGlyphFont1)};
  if (&font == &kGlyphFont0 || &font == &kGlyphFont1)
    return by_code[&font == &kGlyphFont1 ? 1 : 0].glyph[code];
  const GlyphIndexEntry* end = font.index + font.glyph_count;
  const GlyphIndexEntry* it = std::lower_bound(
      font.index, end, code, [](const GlyphIndexEntry& e, uint8_t c) { return e.code < c; });
  return it != end && it->code == code ? it : nullptr;
}

namespace {

std::vector<GlyphBits> decode_font(const GlyphFont& font) {
  std::vector<GlyphBits> out;
  out.reserve(font.glyph_count);
  for (int i = 0; i < font.glyph_count; ++i) {
    const GlyphIndexEntry& e = font.index[i];
    out.push_back(decode_glyph(font.data + e.offset, e.length, font.width, font.height));
  }
  return out;
}

}  // namespace

const GlyphBits& glyph_bits(const GlyphFont& font, const GlyphIndexEntry* glyph) {
  // A symbol's line decodes a glyph per character; decoding costs more than
  // the rest of the line's drawing, so it is done once for all of them.
  static const std::vector<GlyphBits> decoded[2] = {decode_font(kGlyphFont0),
                                                    decode_font(kGlyphFont1)};
  return decoded[&font == &kGlyphFont1 ? 1 : 0][size_t(glyph - font.index)];
}

}  // namespace barsymbols
