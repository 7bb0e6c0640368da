// The per-face cache of a context: `cache_capacity` bitmaps at
// `width_cache_base`, entries 0 to cache_count - 1 in use and named in
// `face_names`. A current index equal to the capacity means no face is
// selected and the default bitmap is current.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"
#include "forms/platform/widths/width_bitmap.h"

namespace printplatform {

inline uint8_t* cache_entry_bitmap(ExZqTbl* context, uint32_t index) {
  return static_cast<uint8_t*>(context->width_cache_base) + index * kWidthBitmapBytes;
}

inline void select_default_bitmap(ExZqTbl* context) {
  context->current_bitmap = context->default_bitmap;
  context->cache_index = static_cast<int16_t>(context->cache_capacity);
}

inline void select_cache_entry(ExZqTbl* context, uint32_t index) {
  context->cache_index = static_cast<int16_t>(index);
  context->current_bitmap = cache_entry_bitmap(context, index);
}

}  // namespace printplatform
