// Selecting a drawing-layer font into a cairo context, shared by the text
// drawing of device contexts and the font metrics.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/gdi/objects.h"

namespace platform::gdi {

// Selects the font's face and pixel size into `cr`. A positive height is the
// cell height (ascent plus descent), a negative one the character height.
void apply_font(cairo_t* cr, const Font::Description& f, int32_t device_height);

}  // namespace platform::gdi
