#include "forms/barcode/text/glyph_font.h"

#include <cstddef>
#include <vector>

namespace barsymbols {

extern const GlyphFont kGlyphFont0;
extern const GlyphFont kGlyphFont1;

const GlyphFont* glyph_font(int number) {
  if (number == 0) return &kGlyphFont0;
  if (number == 1) return &kGlyphFont1;
  return nullptr;
}

namespace {

// What a line needs of one of the two fonts, made once: its glyphs by code
// (null where it has none) and every glyph decoded (decoding costs more
// than the rest of a line's drawing).
struct FontTables {
  const GlyphIndexEntry* by_code[256] = {};
  std::vector<GlyphBits> decoded;
  explicit FontTables(const GlyphFont& font) {
    decoded.reserve(font.glyph_count);
    for (int i = 0; i < font.glyph_count; ++i) {
      const GlyphIndexEntry& e = font.index[i];
      if (e.code < 256 && by_code[e.code] == nullptr) by_code[e.code] = &e;
      decoded.push_back(decode_glyph(font.data + e.offset, e.length, font.width, font.height));
    }
  }
};

const FontTables& tables_of(const GlyphFont& font) {
  static const FontTables tables[2] = {FontTables(kGlyphFont0), FontTables(kGlyphFont1)};
  return tables[&font == &kGlyphFont1 ? 1 : 0];
}

}  // namespace

const GlyphIndexEntry* find_glyph(const GlyphFont& font, uint8_t code) { return tables_of(font).by_code[code]; }

const GlyphBits& glyph_bits(const GlyphFont& font, const GlyphIndexEntry* glyph) {
  return tables_of(font).decoded[size_t(glyph - font.index)];
}

}  // namespace barsymbols
