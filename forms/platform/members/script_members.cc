// Text-shaping members: the shaping entries are bound by the callers (from
// their shaping library) and passed in; the members call them with the
// callers' parameters under the call rule. Drawing the shaped glyphs is the
// layer's own: ExtTextOutW with glyph numbers. Locked only on the legacy
// platform; failure test N (a negative result).
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"

using namespace printplatform;

namespace {

constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057);  // E_INVALIDARG
constexpr uint32_t kGlyphIndexes = 0x0010;

// Calls the caller's entry; a missing one is an invalid argument.
template <typename Entry, typename... Arguments>
int32_t call_entry(const char* member, Entry entry, uint32_t* error, Arguments... arguments) {
  return wrapped_call(legacy(member, FailureTest::kNegative), error, [&]() -> int32_t {
    if (entry == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return kInvalidArgument;
    }
    return entry(arguments...);
  });
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_ScriptItemizeOpenType(const char16_t* text, int32_t length, int32_t most_items,
                                                      const void* control, const void* state, void* items,
                                                      uint32_t* script_tags, int32_t* item_count, ScriptItemizeEntry entry,
                                                      uint32_t* error) {
  return call_entry("ExApi_ScriptItemizeOpenType", entry, error, text, length, most_items, control, state, items,
                    script_tags, item_count);
}

PRINTPLATFORM_API int32_t ExApi_ScriptShapeOpenType(void* dc, void* cache, void* analysis, uint32_t script,
                                                    uint32_t language, int32_t* range_chars, void** range_properties,
                                                    int32_t ranges, const char16_t* text, int32_t length,
                                                    int32_t most_glyphs, uint16_t* clusters, void* char_properties,
                                                    uint16_t* glyphs, void* glyph_properties, int32_t* glyph_count,
                                                    ScriptShapeEntry entry, uint32_t* error) {
  return call_entry("ExApi_ScriptShapeOpenType", entry, error, dc, cache, analysis, script, language, range_chars,
                    range_properties, ranges, text, length, most_glyphs, clusters, char_properties, glyphs,
                    glyph_properties, glyph_count);
}

PRINTPLATFORM_API int32_t ExApi_ScriptPlaceOpenType(void* dc, void* cache, void* analysis, uint32_t script,
                                                    uint32_t language, int32_t* range_chars, void** range_properties,
                                                    int32_t ranges, const char16_t* text, uint16_t* clusters,
                                                    void* char_properties, int32_t length, const uint16_t* glyphs,
                                                    const void* glyph_properties, int32_t glyph_count,
                                                    int32_t* advances, void* offsets, void* abc, ScriptPlaceEntry entry,
                                                    uint32_t* error) {
  return call_entry("ExApi_ScriptPlaceOpenType", entry, error, dc, cache, analysis, script, language, range_chars,
                    range_properties, ranges, text, clusters, char_properties, length, glyphs, glyph_properties,
                    glyph_count, advances, offsets, abc);
}

PRINTPLATFORM_API int32_t ExApi_ScriptGetFontLanguageTags(void* dc, void* cache, void* analysis, uint32_t script,
                                                          int32_t most_tags, uint32_t* tags, int32_t* tag_count,
                                                          ScriptLanguageTagsEntry entry, uint32_t* error) {
  return call_entry("ExApi_ScriptGetFontLanguageTags", entry, error, dc, cache, analysis, script, most_tags, tags,
                    tag_count);
}

// Draws the glyphs itself (ExtTextOutW with glyph numbers and no advances);
// the entry and the options, cache, analysis, advance, justification and
// offset parameters are not used. 0 when drawn, -1 when not; tried again
// while drawing fails with error 8.
PRINTPLATFORM_API int32_t ExApi_ScriptTextOut(void* dc, void*, int32_t x, int32_t y, uint32_t,
                                              const platform::gdi::Rect* clip, const void*, const char16_t*, int32_t,
                                              const uint16_t* glyphs, int32_t glyph_count, const int32_t*,
                                              const int32_t*, const void*, void*, uint32_t* error) {
  Rule rule = legacy("ExApi_ScriptTextOut", FailureTest::kMinusOne);
  // Each attempt draws once: the drawing's own member would wait out error
  // 8 inside every attempt of this one.
  return wrapped_call(rule, error, [&]() -> int32_t {
    const int32_t drawn = wide_text_out(dc, x, y, kGlyphIndexes, clip, reinterpret_cast<const char16_t*>(glyphs),
                                        static_cast<uint32_t>(glyph_count < 0 ? 0 : glyph_count), nullptr);
    return drawn != 0 ? 0 : -1;
  });
}
