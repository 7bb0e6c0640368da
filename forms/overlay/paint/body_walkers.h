// The two body walkers of the GDI plug-in: the P form's three passes over
// the picture (fills, then lines and outlines, then text) for body forms 0
// and 1, the G form's single pass for body form 2. Each owns the brushes
// and the default font of its walk and releases them on every path.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

struct BodyWalk {
  const uint8_t** cursor;
  int32_t* remaining;
  const char* fontNames;       // the draw state's font list
  int16_t codeType;
  OverlayPluginHandle* handle;
  OverlayGdiContext* context;
};

// 0, -1 (an element failed, or the picture ends without END PICTURE) or -6
// (an argument is missing).
int32_t walk_p_form(const BodyWalk& walk);
// 0, -6, -1, or -13 to -16 passed up from an element walker.
int32_t walk_g_form(const BodyWalk& walk);

}  // namespace backdrop::paint
