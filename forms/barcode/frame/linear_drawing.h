// Painting a laid-out linear symbol: background, bars, human-readable line
// and bearer frame, directly or through an offscreen bitmap, and the clipping
// of the drawing to the request's rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/linear_layout.h"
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

// Paints [left, right) x [top, bottom) white or black: one fill with a stock
// brush (rectangles), or one-pixel lines of a stock pen.
void PaintArea(Hdc dc, FillMode mode, const platform::gdi::Rect& area, bool black);

// Where a text bitmap of the given device size goes (its top-left corner).
using TextPlacement = std::function<platform::gdi::Point(int32_t width, int32_t height)>;
// Builds the text's bitmap in font 0 at the layout's cell width, pitch gap
// and rotation, makes it a device bitmap on white and copies it where
// `place` says. 1, or 0 with *error set.
int PlaceTextBitmap(Hdc dc, char* text, int32_t length, const SymbolLayout& layout,
                    uint32_t flags, FillMode mode, uint16_t* error, const TextPlacement& place);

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
// The clipping in force (null when there is none).
SavedClip SaveClip(Hdc dc);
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
