// One double-byte character drawn in its JIS90 or JIS2004 glyph form
// through the complex-script library, and that library's binding at the
// device open.
#include <cstring>

#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"
#include "outside/usp10/usp10.h"

namespace formengine {
namespace {

constexpr uint8_t kCodeUnicode = 16;
constexpr int32_t kMostItems = 10;
constexpr int32_t kMostGlyphs = 10;

enum UspEntry : int { kItemize, kShape, kPlace, kTextOut, kLanguageTags, kSubstitute, kFreeCache };

constexpr const char* kEntryNames[kUspEntries] = {
    "ScriptItemizeOpenType", "ScriptShapeOpenType", "ScriptPlaceOpenType", "ScriptTextOut",
    "ScriptGetFontLanguageTags", "ScriptSubstituteSingleGlyph", "ScriptFreeCache"};

constexpr OpenTypeTag tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
         uint32_t(uint8_t(t[3])) << 24;
}

using FreeCacheEntry = int32_t (*)(void** cache);

// The character as UTF-16; false when it has none.
bool utf16_of(Ditbl* ditbl, WinDevtbl* dev, const char* text, char16_t* out) {
  if (ditbl->session->code_type == kCodeUnicode) {
    std::memcpy(out, text, 2);
    return true;
  }
  uint8_t converted[8] = {};
  ZqCodConvRequest request{};
  request.source_code = printplatform::kCodeShiftJis;
  request.target_code = printplatform::kCodeUcs2Little;
  request.source = reinterpret_cast<const uint8_t*>(text);
  request.source_length = 2;
  request.target = converted;
  if (ExZqCodStrConv(dev->module, &request) != 0 || request.produced < 2) return false;
  *out = static_cast<char16_t>(converted[0] | converted[1] << 8);
  return true;
}

// The cache given back on every way out once items were asked for.
struct ScriptCache {
  explicit ScriptCache(WinDevtbl* d) : dev(d) {}
  ~ScriptCache() {
    auto entry = reinterpret_cast<FreeCacheEntry>(dev->usp_entries[kFreeCache]);
    if (entry != nullptr) entry(&cache);
  }
  WinDevtbl* dev;
  void* cache = nullptr;
};

int32_t shaping_failed(ZqErrCtx* ctx, uint32_t detail, const char* callee, uint32_t error, int32_t line) {
  set_error(ctx, result_code("52", detail), callee, error);
  device_trace(ctx, "zqfwr_JisGlyphTextOut", callee, line, error);
  return -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_JisGlyphTextOut(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* text,
                                         int32_t length, int32_t x, int32_t y, uint32_t options) {
  const uint8_t setting = ditbl->env.jis_glyph;
  if (length != 2 || (setting != 1 && setting != 2) || dev->usp_library == nullptr) return 1;
  char16_t character = 0;
  if (!utf16_of(ditbl, dev, text, &character)) return 1;
  if (character >= 0xE000 && character <= 0xF8FF) return 1;

  ScriptItem items[kMostItems + 1] = {};
  OpenTypeTag scripts[kMostItems + 1] = {};
  int32_t item_count = 0;
  uint32_t error = 0;
  void** e = dev->usp_entries;
  ScriptCache cache(dev);
  if (ExApi_ScriptItemizeOpenType(&character, 1, kMostItems, nullptr, nullptr, items, scripts, &item_count,
                                  reinterpret_cast<::ScriptItemizeEntry>(e[kItemize]), &error) != 0)
    return shaping_failed(ctx, 692, "ExApi_ScriptItemizeOpenType", error, __LINE__);
  OpenTypeTag language = 0;
  int32_t language_count = 0;
  ExApi_ScriptGetFontLanguageTags(dev->draw_dc, &cache.cache, &items[0].analysis, scripts[0], 1, &language,
                                  &language_count,
                                  reinterpret_cast<::ScriptLanguageTagsEntry>(e[kLanguageTags]), &error);
  OpenTypeFeatureRecord record{setting == 1 ? tag("jp90") : tag("jp04"), 1};
  TextRangeProperties range{&record, 1};
  void* ranges[] = {&range};
  int32_t range_chars[] = {1};
  uint16_t clusters[2] = {}, glyphs[kMostGlyphs] = {};
  ScriptCharProperties char_properties[2] = {};
  ScriptGlyphProperties glyph_properties[kMostGlyphs] = {};
  int32_t glyph_count = 0;
  if (ExApi_ScriptShapeOpenType(dev->draw_dc, &cache.cache, &items[0].analysis, scripts[0], language, range_chars,
                                ranges, 1, &character, 1, kMostGlyphs, clusters, char_properties, glyphs,
                                glyph_properties, &glyph_count,
                                reinterpret_cast<::ScriptShapeEntry>(e[kShape]), &error) != 0)
    return shaping_failed(ctx, 693, "ExApi_ScriptShapeOpenType", error, __LINE__);
  int32_t advances[kMostGlyphs] = {};
  GlyphOffset offsets[kMostGlyphs] = {};
  GlyphAbc abc{};
  if (ExApi_ScriptPlaceOpenType(dev->draw_dc, &cache.cache, &items[0].analysis, scripts[0], language, range_chars,
                                ranges, 1, &character, clusters, char_properties, 1, glyphs, glyph_properties,
                                glyph_count, advances, offsets, &abc,
                                reinterpret_cast<::ScriptPlaceEntry>(e[kPlace]), &error) != 0)
    return shaping_failed(ctx, 694, "ExApi_ScriptPlaceOpenType", error, __LINE__);
  if (ExApi_ScriptTextOut(dev->draw_dc, &cache.cache, x, y, options, nullptr, &items[0].analysis, nullptr, 0, glyphs,
                          glyph_count, advances, nullptr, offsets, e[kTextOut], &error) != 0)
    return shaping_failed(ctx, 695, "ExApi_ScriptTextOut", error, __LINE__);
  return 0;
}

extern "C" int32_t zqfwr_uspload(ZqErrCtx* ctx, Ditbl*, WinDevtbl* dev) {
  uint32_t error = 0;
  dev->usp_library = ExZqModLoad("usp10.dll", &error);
  bool bound = dev->usp_library != nullptr;
  for (int i = 0; bound && i < kUspEntries; ++i) {
    dev->usp_entries[i] = ExZqModGetAddress(dev->usp_library, kEntryNames[i], &error);
    bound = dev->usp_entries[i] != nullptr;
  }
  if (bound) return 0;
  device_trace(ctx, "zqfwr_uspload", dev->usp_library == nullptr ? "ExZqModLoad" : "ExZqModGetAddress", __LINE__,
               error);
  zqfwr_uspfree(dev);
  return -1;
}

extern "C" void zqfwr_uspfree(WinDevtbl* dev) {
  if (dev->usp_library != nullptr) ExZqModUnload(dev->usp_library);
  dev->usp_library = nullptr;
  for (void*& entry : dev->usp_entries) entry = nullptr;
}
