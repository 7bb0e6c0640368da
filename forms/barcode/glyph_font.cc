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

const GlyphIndexEntry* find_glyph(const GlyphFont& font, uint8_t code) {
  const GlyphIndexEntry* end = font.index + font.glyph_count;
  const GlyphIndexEntry* it = std::lower_bound(
      font.index, end, code, [](const GlyphIndexEntry& e, uint8_t c) { return e.code < c; });
  return it != end && it->code == code ? it : nullptr;
}

}  // namespace barsymbols
