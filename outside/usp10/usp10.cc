// The stand-in's shaping: the face selected into the device context is
// opened from its font file (the project's font configuration resolves the
// face name), shaped by HarfBuzz with the range's features, and its glyphs
// drawn by number through the drawing layer. Every call opens and closes
// what it needs, so the script cache holds nothing.
#include "outside/usp10/usp10.h"

#include <hb.h>

#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_catalog.h"
#include "platform/gdi/objects.h"

namespace {

namespace gdi = platform::gdi;

// The HarfBuzz font of the face selected into the context, at its em size
// in logical units; null when there is none.
struct ShapingFont {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  double units_per_logical = 1;  // font units per logical unit
  explicit ShapingFont(void* dc) {
    auto* context = static_cast<gdi::DeviceContext*>(dc);
    if (context == nullptr) return;
    gdi::Font* selected = context->font();
    if (selected == nullptr) return;
    std::string name = selected->description.face;
    if (!name.empty() && name[0] == '@') name.erase(0, 1);
    std::string file = gdi::font_file_of(name);
    if (file.empty()) return;
    blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (blob == nullptr) return;
    face = hb_face_create(blob, 0);
    font = hb_font_create(face);
    unsigned upem = hb_face_get_upem(face);
    int32_t height = selected->description.height;
    double em = height < 0 ? -height : height * 0.8;  // a cell height holds about 1.25 em
    if (em > 0 && upem > 0) units_per_logical = upem / em;
  }
  ~ShapingFont() {
    if (font != nullptr) hb_font_destroy(font);
    if (face != nullptr) hb_face_destroy(face);
    if (blob != nullptr) hb_blob_destroy(blob);
  }
  ShapingFont(const ShapingFont&) = delete;
  ShapingFont& operator=(const ShapingFont&) = delete;
};

hb_tag_t hb_tag_of(OpenTypeTag t) {
  return HB_TAG(t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF, (t >> 24) & 0xFF);
}

// The features of the ranges over the characters they cover.
std::vector<hb_feature_t> features_of(const int32_t* range_chars, TextRangeProperties** properties, int32_t ranges) {
  std::vector<hb_feature_t> features;
  if (range_chars == nullptr || properties == nullptr) return features;
  unsigned start = 0;
  for (int32_t r = 0; r < ranges; ++r) {
    unsigned end = start + static_cast<unsigned>(range_chars[r] > 0 ? range_chars[r] : 0);
    const TextRangeProperties* p = properties[r];
    for (int32_t i = 0; p != nullptr && p->records != nullptr && i < p->count; ++i) {
      features.push_back({hb_tag_of(p->records[i].tag), static_cast<uint32_t>(p->records[i].parameter), start, end});
    }
    start = end;
  }
  return features;
}

// The text shaped: its glyph infos and positions, in the buffer.
hb_buffer_t* shaped(const ShapingFont& font, const char16_t* text, int32_t length, const int32_t* range_chars,
                    TextRangeProperties** properties, int32_t ranges) {
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), length, 0, length);
  hb_buffer_guess_segment_properties(buffer);
  std::vector<hb_feature_t> features = features_of(range_chars, properties, ranges);
  hb_shape(font.font, buffer, features.data(), static_cast<unsigned>(features.size()));
  return buffer;
}

}  // namespace

USP10_API int32_t ScriptItemizeOpenType(const char16_t* text, int32_t length, int32_t max_items, const void*,
                                        const void*, ScriptItem* items, OpenTypeTag* script_tags,
                                        int32_t* item_count) {
  if (text == nullptr || length <= 0 || items == nullptr || item_count == nullptr) return kUspInvalidArgument;
  if (max_items < 2) return kUspOutOfRoom;  // the item and the terminal one
  items[0] = {0, {0, 0}};
  items[1] = {length, {0, 0}};
  if (script_tags != nullptr) script_tags[0] = 'D' | 'F' << 8 | 'L' << 16 | uint32_t{'T'} << 24;
  *item_count = 1;
  return kUspOk;
}

USP10_API int32_t ScriptGetFontLanguageTags(void* dc, void**, const ScriptAnalysis*, OpenTypeTag, int32_t max_tags,
                                            OpenTypeTag* tags, int32_t* tag_count) {
  if (dc == nullptr || tags == nullptr || tag_count == nullptr || max_tags <= 0) return kUspInvalidArgument;
  *tag_count = 0;
  return kUspOk;
}

USP10_API int32_t ScriptShapeOpenType(void* dc, void**, ScriptAnalysis*, OpenTypeTag, OpenTypeTag,
                                      const int32_t* range_chars, TextRangeProperties** range_properties,
                                      int32_t ranges, const char16_t* text, int32_t length, int32_t max_glyphs,
                                      uint16_t* clusters, ScriptCharProperties* char_properties, uint16_t* glyphs,
                                      ScriptGlyphProperties* glyph_properties, int32_t* glyph_count) {
  if (text == nullptr || length <= 0 || clusters == nullptr || glyphs == nullptr || glyph_count == nullptr) {
    return kUspInvalidArgument;
  }
  ShapingFont font(dc);
  if (font.font == nullptr) return kUspNoFont;
  hb_buffer_t* buffer = shaped(font, text, length, range_chars, range_properties, ranges);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  int32_t result = kUspOk;
  if (static_cast<int32_t>(count) > max_glyphs) {
    result = kUspOutOfRoom;
  } else {
    for (int32_t i = 0; i < length; ++i) clusters[i] = 0;
    for (unsigned g = 0; g < count; ++g) {
      glyphs[g] = static_cast<uint16_t>(info[g].codepoint);
      if (glyph_properties != nullptr) glyph_properties[g].flags = 0;
      if (info[g].cluster < static_cast<unsigned>(length)) clusters[info[g].cluster] = static_cast<uint16_t>(g);
    }
    for (int32_t i = 0; char_properties != nullptr && i < length; ++i) char_properties[i].flags = 0;
    *glyph_count = static_cast<int32_t>(count);
  }
  hb_buffer_destroy(buffer);
  return result;
}

USP10_API int32_t ScriptPlaceOpenType(void* dc, void**, ScriptAnalysis*, OpenTypeTag, OpenTypeTag,
                                      const int32_t* range_chars, TextRangeProperties** range_properties,
                                      int32_t ranges, const char16_t* text, const uint16_t*, ScriptCharProperties*,
                                      int32_t length, const uint16_t* glyphs, const ScriptGlyphProperties*,
                                      int32_t glyph_count, int32_t* advances, GlyphOffset* offsets, GlyphAbc* abc) {
  if (text == nullptr || glyphs == nullptr || advances == nullptr || glyph_count <= 0) return kUspInvalidArgument;
  ShapingFont font(dc);
  if (font.font == nullptr) return kUspNoFont;
  hb_buffer_t* buffer = shaped(font, text, length, range_chars, range_properties, ranges);
  unsigned count = 0;
  hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  int64_t total = 0;
  for (int32_t g = 0; g < glyph_count; ++g) {
    const hb_glyph_position_t* p = static_cast<unsigned>(g) < count ? &positions[g] : nullptr;
    advances[g] = p != nullptr ? static_cast<int32_t>(p->x_advance / font.units_per_logical + 0.5) : 0;
    if (offsets != nullptr) {
      offsets[g] = {p != nullptr ? static_cast<int32_t>(p->x_offset / font.units_per_logical) : 0,
                    p != nullptr ? static_cast<int32_t>(p->y_offset / font.units_per_logical) : 0};
    }
    total += advances[g];
  }
  if (abc != nullptr) *abc = {0, static_cast<uint32_t>(total), 0};
  hb_buffer_destroy(buffer);
  return kUspOk;
}

USP10_API int32_t ScriptTextOut(void* dc, void**, int32_t x, int32_t y, uint32_t, const void*, const ScriptAnalysis*,
                                const char16_t*, int32_t, const uint16_t* glyphs, int32_t glyph_count,
                                const int32_t* advances, const int32_t*, const GlyphOffset*) {
  auto* context = static_cast<gdi::DeviceContext*>(dc);
  if (context == nullptr || glyphs == nullptr || glyph_count <= 0) return kUspInvalidArgument;
  return context->glyphs_out({x, y}, glyphs, glyph_count, advances) ? kUspOk : kUspNoFont;
}

USP10_API int32_t ScriptSubstituteSingleGlyph(void*, void**, const ScriptAnalysis*, OpenTypeTag, OpenTypeTag,
                                              OpenTypeTag, int32_t, uint16_t glyph, uint16_t* out_glyph) {
  if (out_glyph == nullptr) return kUspInvalidArgument;
  *out_glyph = glyph;
  return kUspOk;
}

USP10_API int32_t ScriptFreeCache(void** cache) {
  if (cache != nullptr) *cache = nullptr;
  return kUspOk;
}
