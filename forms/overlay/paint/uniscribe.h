// JIS glyph forms through the outside complex-script library (usp10):
// the pass's binding of its entries, made on first need and released when
// the pass ends, and one character drawn with the OpenType feature of a
// glyph variant code.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

struct UniscribeBinding {
  void* module;
  void* itemize;       // "ScriptItemizeOpenType"
  void* shape;         // "ScriptShapeOpenType"
  void* place;         // "ScriptPlaceOpenType"
  void* textOut;       // "ScriptTextOut"
  void* languageTags;  // "ScriptGetFontLanguageTags"
};

// 1 bound (every entry found); 0 with the record zeroed.
int32_t UspBind(UniscribeBinding* binding);
void UspUnbind(UniscribeBinding* binding);

// Draws `character` at (x, y) with the feature of `variant` (1 "jp90", 2
// "jp04", 3 "jp78", 4 "jp83"): 1 drawn, 0 not (no binding, a private-use
// character, another code, or a step that failed).
int32_t DrawGlyphVariant(const UniscribeBinding* binding, gdi::DeviceContext* dc, int32_t x, int32_t y,
                         uint32_t options, const char16_t* character, int32_t variant);

// The pass's glyph variant for a text routine: bound on first need; a
// binding that cannot be made, or a code outside 1 to 4, turns glyph
// forms off for the rest of the pass (0).
int32_t glyph_variant_in_use(OverlayGdiContext& context);

}  // namespace backdrop::paint
