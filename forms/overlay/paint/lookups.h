// The small lookups the walkers and the figure routines share: brush and
// colour by index, line style and line-end style, the corner code filter.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// The brush of a hatch index in the running walker's set; null for none
// (the P form's indexes outside 30 to 39; the G form's 53 and unknown ones
// give its null brush).
gdi::Brush* brush_by_hatch(uint8_t hatch, const OverlayGdiContext& c);
// The colour (0x00BBGGRR) of a colour index in the pass's colour mode. A G
// form index without a COLOUR TABLE entry is black.
gdi::Color colour_by_index(uint8_t index, const OverlayGdiContext& c);
// The OverlayLineAttr kind of a line kind, and its end style of a line-end code.
int32_t line_style_of_kind(uint8_t kind);
int32_t line_end_style(int32_t code);
// Keeps bits 0 to 2 and 4 to 6 of a corner code.
inline uint8_t filter_corner_code(uint8_t code) { return code & 0x77; }

// The brush sets of the two walkers; false when a brush cannot be made
// (what was made is deleted again).
bool make_p_brushes(BrushTable& table);
bool make_g_brushes(BrushTable& table);
void delete_brushes(BrushTable& table);

}  // namespace backdrop::paint
