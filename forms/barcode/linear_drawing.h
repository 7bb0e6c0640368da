// Painting a laid-out linear symbol: background, bars, human-readable line
// and bearer frame, directly or through an offscreen bitmap, and the clipping
// of the drawing to the request's rectangle.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/barcode/barcode.h"
#include "forms/barcode/linear_layout.h"
#include "platform/gdi/objects.h"

namespace barsymbols {

// Paints the symbol on `dc` (in device units). 1, or 0 with *error set.
int DrawLinearSymbol(Hdc dc, const BarRunList& runs, const SymbolLayout& layout, TextLine& text,
                     const uint32_t* flags, uint16_t* error);
// The same with the bars alone shifted by (shift_x, shift_y).
int DrawLinearSymbolShifted(Hdc dc, const BarRunList& runs, const SymbolLayout& layout,
                            TextLine& text, const uint32_t* flags, uint16_t* error,
                            int32_t shift_x, int32_t shift_y);

enum class FillMode { kLines = 0, kRectangles = 1 };

// Places the lines of a text block with its numbered font. 1, or 0 with
// *error set (258 for a missing line text).
int PlaceTextBlock(Hdc dc, const SymbolLayout& layout, TextBlock& block, FillMode mode,
                   uint16_t* error);

// What ClipToRequest needs of a symbology's state.
struct ClipState {
  int32_t x, y, width, height;  // the request's rectangle
  int32_t drawn_left, drawn_top, drawn_right, drawn_bottom;  // the area drawn
  uint32_t flags;
  int32_t rotation;
};

using SavedClip = std::unique_ptr<platform::gdi::Region>;
// Intersects the clipping with the request's rectangle (widened toward the
// drawn area on the quiet-zone side when bit 25 puts quiet zones outside it).
// Returns the clipping in force before (null when there was none).
SavedClip ClipToRequest(Hdc dc, const ClipState& state);
// Selects the saved clipping again (none: removes clipping).
void RestoreClip(Hdc dc, SavedClip saved);

// A bitmap compatible with `dc` holding the monochrome bitmap's pixels on
// white. The monochrome bitmap is deleted in every case. Null with *error
// set (16 no memory context, 17 no bitmap).
platform::gdi::Bitmap* ToDeviceBitmap(Hdc dc, platform::gdi::Bitmap* mono, uint16_t* error,
                                      FillMode mode);

}  // namespace barsymbols
