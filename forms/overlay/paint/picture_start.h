// Where the picture of a read P overlay starts (core/picture_locator.h),
// and the definition elements in front of it read into the draw state and
// the pass's context.
#pragma once

#include <cstdint>

#include "forms/overlay/core/picture_locator.h"
#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// read_definitions with the colour table kept in the pass's context.
inline int32_t prescan_definitions(PictureStart& start, OverlayDrawState* state, const uint8_t* font_substitutions,
                                   OverlayGdiContext& context) {
  ColourTableRef colours{context.colourTable, context.colourEntries};
  int32_t result = read_definitions(start, state, font_substitutions, &colours);
  context.colourTable = colours.entries;
  context.colourEntries = colours.count;
  return result;
}

}  // namespace backdrop::paint
