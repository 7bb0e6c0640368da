// Selecting a drawing-layer font and a colour into a cairo context, shared
// by the drawing of device contexts and the font metrics.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/gdi/objects.h"
#include "platform/gdi/vertical_face.h"

namespace platform::gdi {

// Selects the font's face and pixel size into `cr` (a vertical-writing
// face its family's font). A positive height is the cell height (ascent
// plus descent), a negative one the character height.
void apply_font(cairo_t* cr, const Font::Description& f, int32_t device_height);

// Whether a character is turned a quarter clockwise in vertical writing
// (the characters of the single-byte set), else it stands upright.
bool turned_in_vertical_writing(uint32_t c);

// A colour (0x00BBGGRR) as the cairo source.
inline void set_color(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

}  // namespace platform::gdi
