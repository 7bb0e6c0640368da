// The default bitmap and the per-face cache bitmaps of a context (see
// width_cache.h), built from the built-in bitmaps and the overrides of
// width information, and the choice of the current bitmap that every width
// lookup reads. At open the cache base is the default bitmap itself and the
// capacity 1. Building the face bitmaps leaves exactly the information's
// faces in use, ranked for the font width cache in list order (the first
// face as the one used last).
#include <cstring>

#include "forms/platform/printplatform.h"
#include "forms/platform/widths/builtin_bitmaps.h"
#include "forms/platform/widths/face_names.h"
#include "forms/platform/widths/width_bitmap.h"
#include "forms/platform/widths/width_cache.h"

using namespace printplatform;

namespace {

void apply_override(uint8_t* target, const ZqUniOverride& rule) { apply_width_override(target, rule.mask, rule.value); }

// A cache block of its own with room for `faces` bitmaps. A smaller block
// is replaced: its faces are built again, and the default bitmap stands in
// until one is selected.
bool ensure_cache(ExZqTbl* context, uint32_t faces, uint32_t* error) {
  if (context->width_cache_handle != nullptr && context->cache_capacity >= faces) return true;
  void* base = nullptr;
  ZqSpgetList list[] = {{&base, faces * static_cast<uint32_t>(kWidthBitmapBytes)}, {nullptr, kSpgetListEnd}};
  MemHandle handle = ExZqMemSpget(list, error);
  if (handle == nullptr) return false;
  if (context->width_cache_handle != nullptr) ExZqMemSpdel(context->width_cache_handle);
  context->width_cache_handle = handle;
  context->width_cache_base = base;
  context->cache_capacity = faces;
  context->cache_count = 0;
  select_default_bitmap(context);
  return true;
}

}  // namespace

PRINTPLATFORM_API void ExZqUniSetDChpr(ExZqTbl* context, void* dc) { context->printer_dc = dc; }

PRINTPLATFORM_API void ExZqUniCharWidthComCrt(ExZqTbl* context, ZqUniInfo* info, uint8_t width_mode) {
  if (width_mode == 2 || width_mode == 4) {
    std::memcpy(context->default_bitmap, builtin_bitmap_of_mode(width_mode), kWidthBitmapBytes);
  }
  if (info != nullptr && info->common != nullptr) apply_override(context->default_bitmap, *info->common);
  context->width_mode = width_mode;
}

PRINTPLATFORM_API int32_t ExZqUniCharWidthFntCrt(ExZqTbl* context, ZqUniInfo* info, uint8_t width_mode,
                                                 uint32_t* error) {
  if (error != nullptr) *error = 0;
  if (info == nullptr || info->face_count == 0) return 0;
  const uint32_t faces = info->face_count < kUniFaceCapacity ? info->face_count : kUniFaceCapacity;
  if (!ensure_cache(context, faces, error)) return -1;
  const uint8_t* builtin = builtin_bitmap_of_mode(width_mode);
  uint32_t index = 0;
  for (ZqUniFace* entry = info->first_face; entry != nullptr && index < faces; entry = entry->next, ++index) {
    store_face_name(context->face_names[index], kept_face_name(entry->face_name));
    uint8_t* bitmap = cache_entry_bitmap(context, index);
    std::memcpy(bitmap, builtin, kWidthBitmapBytes);
    apply_override(bitmap, entry->override_area);
    context->lru_ranks[index] = static_cast<uint16_t>(index + 1);
  }
  context->cache_count = index;
  return 0;
}

PRINTPLATFORM_API void ExZqUniCharWidthUse(ExZqTbl* context, const char* face_name, uint8_t char_mode) {
  if (char_mode != kUniCharModeUnicode) return;
  if (face_name == nullptr || face_name[0] == '\0' || context->cache_count < 1) {
    select_default_bitmap(context);
    return;
  }
  const int32_t selected = context->cache_index;
  if (selected >= 0 && static_cast<uint32_t>(selected) < context->cache_count &&
      face_name_matches(context->face_names[selected], face_name)) {
    return;
  }
  for (uint32_t index = 0; index < context->cache_count; ++index) {
    if (face_name_matches(context->face_names[index], face_name)) {
      select_cache_entry(context, index);
      return;
    }
  }
  select_default_bitmap(context);
}

PRINTPLATFORM_API void ExZqUniCharWidthApply(ExZqTbl* context, const char* face_name) {
  auto* info = static_cast<ZqUniInfo*>(context->override_list);
  if (info == nullptr) return;
  ZqUniFace* entry = info->first_face;
  for (uint32_t i = 0; i < info->face_count && entry != nullptr; ++i, entry = entry->next) {
    if (face_name_matches(entry->face_name, face_name)) {
      apply_override(context->current_bitmap, entry->override_area);
      return;
    }
  }
  if (info->common != nullptr) apply_override(context->current_bitmap, *info->common);
}
