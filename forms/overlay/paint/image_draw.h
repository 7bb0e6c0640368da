// The image routines of the GDI pass: bitmap images (a packed DIB drawn into
// the rectangle of its element) and raster images (one-bit dots coloured
// from the overlay's colours, placed in device pixels or in the overlay's
// logical units).
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

inline constexpr uint8_t kRasterRecordKind = 3;

// A raster image decoded by the raster image walker into the image buffer.
struct OverlayRasterImage {
  uint8_t kind;                // kRasterRecordKind once decoded
  OverlayPackedPoint corner1, corner2;  // logical units
  int16_t unused1, unused2;    // 0
  uint8_t marker;              // 0xF9
  uint8_t colourIndex;         // colour of the dots
  uint8_t resolutionCode;
  uint16_t pixelWidth, pixelHeight;
  uint8_t* bits;               // the rows in the image buffer
  uint8_t* bitmapInfo;         // the 40-byte header and two colour entries in front of them
};

// A colour as a DIB's colour table holds it.
struct RasterQuad {
  uint8_t blue, green, red, reserved;
  friend bool operator==(const RasterQuad&, const RasterQuad&) = default;
};

// The colour of a raster colour index: the COLOUR TABLE entry in body form 2
// (black when there is none), the fixed table of indexes 0 to 8 in body
// forms 0 and 1 (black beyond it).
RasterQuad RasterColour(uint8_t index, const OverlayGdiContext& c);

// The DIB of a bitmap image (its `bitmapInfo`, whose data `imageBytes`
// holds) stretched from corner 1 to corner 2, both included: 0, or -1 when
// it cannot be drawn (a header or data that do not fit, the copy failing).
int32_t DrawDibElement(gdi::DeviceContext* dc, OverlayPackedPoint corner1, OverlayPackedPoint corner2,
                       const OverlayImageInfo& info);

// A raster image placed by its corners converted to device pixels (the
// mapping made one pixel a unit for the copy), or by its corners in logical
// units. The dots of a non-metafile device of two colours or fewer are
// black (in logical placement unless colour is forced); the rest is colour
// 8. 0; -1 for a null image or header or bits, or a record of another kind.
int32_t DrawRasterDevice(gdi::DeviceContext* dc, OverlayRasterImage* image, const OverlayGdiContext& c);
int32_t DrawRasterLogical(gdi::DeviceContext* dc, OverlayRasterImage* image, const OverlayGdiContext& c);

}  // namespace backdrop::paint
