// The layout steps that every linear symbology shares once it knows its bar
// length, quiet zone and text size: the heights across the bars and the
// placement of the symbol area in the request's rectangle.
#pragma once

#include <cstdint>

#include "forms/barcode/frame/linear_layout.h"

namespace barsymbols {

struct AcrossHeights {
  int32_t text_height = 0;  // in: the text's height for its cell; out: as fitted
  int32_t bar_height = 0;   // in: given with flag bit 28; out: as fitted
  int32_t total = 0;        // out: the symbol's extent across the bars
};

// Fits bars, text gap, text and two bearers into `extent_across`. With a
// given bar height a text too high for the room left shrinks to it, keeping
// its pitch `pitch`; otherwise the text takes at most a quarter of the extent
// (flag bit 20 keeps its size by growing the extent instead). 0 or 17.
uint16_t FitAcross(uint32_t flags, int32_t extent_across, int32_t pitch, int32_t bearer,
                   SymbolLayout& layout, AcrossHeights& h);

struct PlacementInput {
  int32_t x, y, width, height;  // the request's rectangle
  int32_t full_length;          // bars with both quiet zones
  int32_t bars_length;
  int32_t quiet_zone;           // offset of the bars along the sequence
  int32_t bearer;
  // At 270 degrees, centred with flag bit 25: with flag bit 6 the full
  // length is used instead of the bars length (Code 128 only).
  bool full_length_at_270_with_bit6 = false;
};

// Sets the symbol's size, origin and bars rectangle in `layout` (rotation,
// total and bar height already known) for 0, 90, 180 or 270 degrees.
void PlaceSymbol(uint32_t flags, const PlacementInput& in, const AcrossHeights& h,
                 SymbolLayout& layout);

}  // namespace barsymbols
