// The font width cache (ExAPi_ResetCharWidth): one width bitmap per face of
// up to 256 faces, each measured from the installed font once and then
// found by name. LRU ranks: 1 the entry used last, count the one used
// longest ago, which a new face replaces when the cache is full.
//
// A face is measured on the printer DC set for the context (its state saved
// and restored) when a width mode is set, else on the screen. An entry
// whose font cannot be made after it was taken is given up: its name is
// cleared, the ranks are as before, and the default bitmap is current.
#include <cstring>
#include <string>

#include "forms/platform/widths/face_names.h"
#include "forms/platform/widths/text_widths.h"
#include "forms/platform/widths/width_bitmap.h"
#include "forms/platform/widths/width_cache.h"

using namespace printplatform;

namespace {

constexpr uint32_t kCacheFaces = 256;
constexpr uint8_t kDefaultCharSet = 1;
constexpr uint8_t kTrueTypePrecision = 4;   // OUT_TT_PRECIS
constexpr uint8_t kFixedPitch = 1;

// A cache of 256 bitmaps in place of the single entry of module open. The
// first bitmap starts as the current one, so the widths in force stay.
void ensure_full_cache(ExZqTbl* context) {
  if (context->width_cache_handle != nullptr) return;
  void* base = nullptr;
  uint32_t ignored = 0;
  ZqSpgetList list[] = {{&base, kCacheFaces * static_cast<uint32_t>(kWidthBitmapBytes)}, {nullptr, kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, &ignored);
  if (handle == nullptr) return;
  std::memcpy(base, context->current_bitmap, kWidthBitmapBytes);
  context->width_cache_handle = handle;
  context->width_cache_base = base;
  if (context->width_mode == 0) context->current_bitmap = static_cast<uint8_t*>(base);
  context->cache_capacity = kCacheFaces;
}

int32_t cached_entry(ExZqTbl* context, const char* face_name) {
  const uint32_t count = context->cache_count;
  const int32_t current = context->cache_index;
  if (current >= 0 && static_cast<uint32_t>(current) < count &&
      face_name_matches(context->face_names[current], face_name)) {
    return current;
  }
  for (uint32_t index = 0; index < count; ++index) {
    if (face_name_matches(context->face_names[index], face_name)) return static_cast<int32_t>(index);
  }
  return -1;
}

void rank_first(ExZqTbl* context, uint32_t index) {
  const auto rank = static_cast<int16_t>(context->lru_ranks[index]);
  for (uint32_t other = 0; other < context->cache_count; ++other) {
    if (static_cast<int16_t>(context->lru_ranks[other]) < rank) ++context->lru_ranks[other];
  }
  context->lru_ranks[index] = 1;
}

// A new entry, or the least recently used one when the cache is full.
uint32_t take_entry(ExZqTbl* context) {
  uint32_t taken = 0;
  if (context->cache_count < context->cache_capacity) {
    taken = context->cache_count++;
  } else {
    for (uint32_t index = 0; index < context->cache_count; ++index) {
      if (context->lru_ranks[index] == context->cache_capacity) taken = index;
    }
  }
  for (uint32_t other = 0; other < context->cache_count; ++other) {
    if (other != taken) ++context->lru_ranks[other];
  }
  context->lru_ranks[taken] = 1;
  return taken;
}

// Where the face is measured, given back when done.
struct MeasuringDc {
  void* dc = nullptr;
  bool printer = false;
  int32_t saved = 0;

  bool take(ExZqTbl* context) {
    uint32_t ignored = 0;
    if (context->width_mode != 0 && context->printer_dc != nullptr) {
      dc = context->printer_dc;
      printer = true;
      saved = ExApi_SaveDC(dc, &ignored);
      return true;
    }
    dc = ExApi_GetDC(nullptr, &ignored);
    return dc != nullptr;
  }
  bool give_back() const {
    uint32_t ignored = 0;
    if (printer) return ExApi_RestoreDC(dc, saved, &ignored) != 0;
    return ExApi_ReleaseDC(nullptr, dc, &ignored) != 0;
  }
};

int32_t copy_first_font(const LogFontA* font, const TextMetricA*, uint32_t, intptr_t parameter) {
  *reinterpret_cast<LogFontA*>(parameter) = *font;
  return 0;
}

// The installed font's description for the face: its name empty when the
// face names no font.
LogFontA enumerated_font(ExZqTbl* context, void* dc, const char* face_name) {
  LogFontA font{};
  uint32_t ignored = 0;
  const std::string wanted(kept_face_name(face_name));
  if (context->width_mode != 0) {
    ExApi_EnumFontFamilies(dc, wanted.c_str(), copy_first_font, reinterpret_cast<intptr_t>(&font), &ignored);
  } else {
    char name[512] = {};
    ExApi_EnumFontFamilies(dc, wanted.c_str(), ExAPi_EnumFontFamExProc, reinterpret_cast<intptr_t>(name), &ignored);
    store_face_name(font.face_name, kept_face_name(name));
  }
  font.face_name[kFaceNameChars] = '\0';
  return font;
}

LogFontA font_to_measure(ExZqTbl* context, const LogFontA& enumerated) {
  LogFontA font{};
  std::memcpy(font.face_name, enumerated.face_name, sizeof font.face_name);
  if (context->width_mode != 0) {
    font.char_set = enumerated.char_set;
  } else {
    font.char_set = kDefaultCharSet;
    font.out_precision = kTrueTypePrecision;
    font.pitch_and_family = kFixedPitch;
  }
  return font;
}

void give_up_entry(ExZqTbl* context, uint32_t index, const uint16_t (&ranks)[256], uint32_t count) {
  std::memcpy(context->lru_ranks, ranks, sizeof ranks);
  context->cache_count = count;
  std::memset(context->face_names[index], 0, sizeof context->face_names[index]);
  select_default_bitmap(context);
}

}  // namespace

PRINTPLATFORM_API int32_t ExAPi_EnumFontFamExProc(const LogFontA* font, const TextMetricA*, uint32_t,
                                                  intptr_t parameter) {
  if (font == nullptr || font->face_name[0] == '\0') return 1;
  std::memcpy(reinterpret_cast<char*>(parameter), font->face_name, sizeof font->face_name);
  reinterpret_cast<char*>(parameter)[sizeof font->face_name] = '\0';
  return 0;
}

PRINTPLATFORM_API void ExAPi_ResetCharWidth(ExZqTbl* context, const char* face_name) {
  if (context->api_code != 0) return;
  if (context->width_mode != 0) select_default_bitmap(context);
  if (face_name == nullptr || face_name[0] == '\0') return;
  ensure_full_cache(context);
  const int32_t hit = cached_entry(context, face_name);
  if (hit >= 0) {
    rank_first(context, static_cast<uint32_t>(hit));
    select_cache_entry(context, static_cast<uint32_t>(hit));
    return;
  }
  MeasuringDc measuring;
  if (!measuring.take(context)) return;
  const LogFontA enumerated = enumerated_font(context, measuring.dc, face_name);
  if (enumerated.face_name[0] == '\0') {
    measuring.give_back();
    return;
  }
  uint16_t ranks_before[256];
  std::memcpy(ranks_before, context->lru_ranks, sizeof ranks_before);
  const uint32_t count_before = context->cache_count;
  const uint32_t taken = take_entry(context);
  select_cache_entry(context, taken);
  store_face_name(context->face_names[taken], kept_face_name(enumerated.face_name));

  uint32_t ignored = 0;
  const LogFontA wanted = font_to_measure(context, enumerated);
  void* font = ExApi_CreateFontIndirect(&wanted, &ignored);
  void* before = font == nullptr ? nullptr : ExApi_SelectObject(measuring.dc, font, &ignored);
  if (before == nullptr) {
    if (font != nullptr) ExApi_DeleteObject(font, &ignored);
    give_up_entry(context, taken, ranks_before, count_before);
    measuring.give_back();
    return;
  }
  ExAPi_MdwGetCharWidth(context, measuring.dc);
  ExApi_SelectObject(measuring.dc, before, &ignored);
  ExApi_DeleteObject(font, &ignored);
  if (!measuring.give_back() && context->width_mode != 0) return;
  ExZqUniCharWidthApply(context, face_name);
}
