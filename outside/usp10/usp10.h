// Stand-in of the outside complex-script library (usp10): the records and
// the five OpenType entries the overlay text routines call, shaping one
// run of UTF-16 text with HarfBuzz in the face selected into a drawing
// layer device context, and drawing the glyphs there. Results are 0 on
// success, a negative value otherwise.
#pragma once

#include <cstdint>

#define USP10_API extern "C" __attribute__((visibility("default")))

using OpenTypeTag = uint32_t;  // four characters, the first in the low byte

struct ScriptAnalysis {
  uint16_t script;  // 0: the one script this stand-in knows
  uint16_t flags;
};
struct ScriptItem {
  int32_t charPosition;  // first character of the item
  ScriptAnalysis analysis;
};
struct OpenTypeFeatureRecord {
  OpenTypeTag tag;
  int32_t parameter;  // 1 on, 0 off
};
struct TextRangeProperties {
  OpenTypeFeatureRecord* records;
  int32_t count;
};
struct ScriptCharProperties {
  uint16_t flags;
};
struct ScriptGlyphProperties {
  uint16_t flags;
};
struct GlyphOffset {
  int32_t du, dv;
};
struct GlyphAbc {
  int32_t a;
  uint32_t b;
  int32_t c;
};

inline constexpr int32_t kUspOk = 0;
inline constexpr int32_t kUspInvalidArgument = -2147024809;  // 0x80070057
inline constexpr int32_t kUspOutOfRoom = -2147024882;        // 0x8007000E
inline constexpr int32_t kUspNoFont = -2147220992;           // 0x80040200: the face cannot be shaped

// One item for the whole text (this stand-in has one script), its script
// tag "DFLT".
USP10_API int32_t ScriptItemizeOpenType(const char16_t* text, int32_t length, int32_t max_items, const void* control,
                                        const void* state, ScriptItem* items, OpenTypeTag* script_tags,
                                        int32_t* item_count);
// The language systems of the face: none are reported (0 tags).
USP10_API int32_t ScriptGetFontLanguageTags(void* dc, void** cache, const ScriptAnalysis* analysis,
                                            OpenTypeTag script, int32_t max_tags, OpenTypeTag* tags,
                                            int32_t* tag_count);
// Glyphs of the characters in the face selected into `dc`, the features of
// each range applied (ranges given by their character counts).
USP10_API int32_t ScriptShapeOpenType(void* dc, void** cache, ScriptAnalysis* analysis, OpenTypeTag script,
                                      OpenTypeTag language, const int32_t* range_chars,
                                      TextRangeProperties** range_properties, int32_t ranges, const char16_t* text,
                                      int32_t length, int32_t max_glyphs, uint16_t* clusters,
                                      ScriptCharProperties* char_properties, uint16_t* glyphs,
                                      ScriptGlyphProperties* glyph_properties, int32_t* glyph_count);
// The advances (logical units of `dc`) and offsets of shaped glyphs.
USP10_API int32_t ScriptPlaceOpenType(void* dc, void** cache, ScriptAnalysis* analysis, OpenTypeTag script,
                                      OpenTypeTag language, const int32_t* range_chars,
                                      TextRangeProperties** range_properties, int32_t ranges, const char16_t* text,
                                      const uint16_t* clusters, ScriptCharProperties* char_properties,
                                      int32_t length, const uint16_t* glyphs,
                                      const ScriptGlyphProperties* glyph_properties, int32_t glyph_count,
                                      int32_t* advances, GlyphOffset* offsets, GlyphAbc* abc);
// Draws the glyphs at (x, y) in the face selected into `dc`.
USP10_API int32_t ScriptTextOut(void* dc, void** cache, int32_t x, int32_t y, uint32_t options, const void* clip,
                                const ScriptAnalysis* analysis, const char16_t* reserved, int32_t reserved_count,
                                const uint16_t* glyphs, int32_t glyph_count, const int32_t* advances,
                                const int32_t* justify, const GlyphOffset* offsets);
// The glyph of one OpenType feature for a glyph: this stand-in substitutes
// none, the glyph comes back as it is.
USP10_API int32_t ScriptSubstituteSingleGlyph(void* dc, void** cache, const ScriptAnalysis* analysis,
                                              OpenTypeTag script, OpenTypeTag language, OpenTypeTag feature,
                                              int32_t parameter, uint16_t glyph, uint16_t* out_glyph);
// Gives back what the script cache holds (nothing in this stand-in) and
// empties it.
USP10_API int32_t ScriptFreeCache(void** cache);
