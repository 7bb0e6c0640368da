// The glyph forms' binding and the one-character shaping sequence:
// itemize, the font's language tag, shape and place with the variant's
// feature over the character, then draw the glyphs.
#include "forms/overlay/paint/uniscribe.h"

#include <cstring>

#include "outside/usp10/usp10.h"
#include "platform/os/libraries/dynamic_library.h"

namespace backdrop::paint {
namespace {

using Itemize = decltype(&ScriptItemizeOpenType);
using Shape = decltype(&ScriptShapeOpenType);
using Place = decltype(&ScriptPlaceOpenType);
using TextOut = decltype(&ScriptTextOut);
using LanguageTags = decltype(&ScriptGetFontLanguageTags);

constexpr int kMaxItems = 10, kMaxGlyphs = 10;

// The first letter lands in the lowest byte, so "jp90" becomes 0x3039706A. The array type admits
// only four letters and the terminator, and the `uint8_t` casts stop a negative `char` from
// spreading its sign bits.
constexpr OpenTypeTag tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
         uint32_t(uint8_t(t[3])) << 24;
}

OpenTypeTag feature_of(int32_t variant) {
  switch (variant) {
    case 1: return tag("jp90");
    case 2: return tag("jp04");
    case 3: return tag("jp78");
    case 4: return tag("jp83");
  }
  // No tag for another code; `DrawGlyphVariant` takes the 0 as a reason not to draw.
  return 0;
}

}  // namespace

// `module` is read before the record is cleared, so the record must be zeroed or hold an earlier
// binding when it comes in.
int32_t UspBind(UniscribeBinding* b) {
  if (b == nullptr) return 0;
  // An earlier binding is released first, otherwise its module handle would be lost when the
  // record is zeroed.
  if (b->module != nullptr) UspUnbind(b);
  *b = {};
  uint32_t error = 0;
  b->module = platform::os::load_installed_library("usp10", reinterpret_cast<const void*>(&UspBind), &error);
  if (b->module == nullptr) return 0;
  // `entries` and `names` are matched by index. A new entry needs the same place in both and a
  // higher loop bound.
  void** entries[] = {&b->itemize, &b->shape, &b->place, &b->textOut, &b->languageTags};
  const char* names[] = {"ScriptItemizeOpenType", "ScriptShapeOpenType", "ScriptPlaceOpenType", "ScriptTextOut",
                         "ScriptGetFontLanguageTags"};
  for (int i = 0; i < 5; ++i) {
    *entries[i] = platform::os::find_symbol(b->module, names[i]);
    // One missing entry undoes the whole binding. A non-null `module` therefore means that all
    // five entries can be called, and the other functions here test nothing else.
    if (*entries[i] == nullptr) {
      UspUnbind(b);
      return 0;
    }
  }
  return 1;
}

void UspUnbind(UniscribeBinding* b) {
  if (b == nullptr) return;
  // The entry addresses are useless once the library is freed, so the whole record is zeroed and
  // not just the handle. An unbound record passes through harmlessly.
  if (b->module != nullptr) platform::os::free_library(b->module);
  *b = {};
}

// The glyphs come from the font selected in `dc`, so the caller selects it beforehand. Only the
// first UTF-16 unit at `character` is read, and no terminator is needed.
int32_t DrawGlyphVariant(const UniscribeBinding* b, gdi::DeviceContext* dc, int32_t x, int32_t y, uint32_t options,
                         const char16_t* character, int32_t variant) {
  if (b == nullptr || b->module == nullptr || dc == nullptr || character == nullptr) return 0;
  // Private-use characters are never substituted.
  if (*character >= 0xE000 && *character <= 0xF8FF) return 0;
  // The itemizer adds a closing item after the last real one, so the array holds one more than the
  // limit passed to it.
  ScriptItem items[kMaxItems + 1] = {};
  OpenTypeTag scripts[kMaxItems + 1] = {};
  int32_t item_count = 0;
  if (reinterpret_cast<Itemize>(b->itemize)(character, 1, kMaxItems, nullptr, nullptr, items, scripts, &item_count) !=
      0) {
    return 0;
  }
  void* cache = nullptr;
  // The result of the language query is not tested. If it writes nothing, the tag stays 0 and
  // shaping goes on with that.
  OpenTypeTag language = 0;
  int32_t language_count = 0;
  reinterpret_cast<LanguageTags>(b->languageTags)(dc, &cache, &items[0].analysis, scripts[0], 1, &language,
                                                  &language_count);
  OpenTypeTag feature = feature_of(variant);
  if (feature == 0) return 0;
  // The value 1 switches the feature on. The record, the range and the range length of 1 together
  // apply it to the single character.
  OpenTypeFeatureRecord record{feature, 1};
  TextRangeProperties range{&record, 1};
  TextRangeProperties* ranges[] = {&range};
  int32_t range_chars[] = {1};
  uint16_t clusters[1] = {}, glyphs[kMaxGlyphs] = {};
  ScriptCharProperties char_properties[1] = {};
  ScriptGlyphProperties glyph_properties[kMaxGlyphs] = {};
  int32_t glyph_count = 0;
  // Shaping turns the character into glyph numbers, at most `kMaxGlyphs`. Placing needs those
  // glyphs and their count, and drawing needs the advances and offsets from placing, so the three
  // calls cannot change order.
  if (reinterpret_cast<Shape>(b->shape)(dc, &cache, &items[0].analysis, scripts[0], language, range_chars, ranges, 1,
                                        character, 1, kMaxGlyphs, clusters, char_properties, glyphs,
                                        glyph_properties, &glyph_count) != 0) {
    return 0;
  }
  int32_t advances[kMaxGlyphs] = {};
  GlyphOffset offsets[kMaxGlyphs] = {};
  GlyphAbc abc{};
  if (reinterpret_cast<Place>(b->place)(dc, &cache, &items[0].analysis, scripts[0], language, range_chars, ranges, 1,
                                        character, clusters, char_properties, 1, glyphs, glyph_properties,
                                        glyph_count, advances, offsets, &abc) != 0) {
    return 0;
  }
  // The library answers 0 for success, which is turned round here into 1 for drawn.
  return reinterpret_cast<TextOut>(b->textOut)(dc, &cache, x, y, options, nullptr, &items[0].analysis, nullptr, 0,
                                               glyphs, glyph_count, advances, nullptr, offsets) == 0
             ? 1
             : 0;
}

int32_t glyph_variant_in_use(OverlayGdiContext& c) {
  int32_t v = c.glyphVariant;
  if (v == 0) return 0;
  // The library is loaded only when a text really asks for a variant, and the binding then serves
  // later texts.
  if (c.uniscribe != nullptr && c.uniscribe->module == nullptr) UspBind(c.uniscribe);
  if (c.uniscribe == nullptr || c.uniscribe->module == nullptr || v < 1 || v > 4) {
    // Clearing the stored code makes the next call return at its first test, so a failed load is
    // not tried again for each text. A code of 5 ends here as well, even with a good binding.
    c.glyphVariant = 0;
    return 0;
  }
  return v;
}

}  // namespace backdrop::paint
