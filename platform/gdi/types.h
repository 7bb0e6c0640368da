// Plain value types of the drawing layer: points, rectangles, colours and the
// mapping modes. Coordinates are 32-bit, as on the devices the callers were
// written for; a rectangle excludes its right and bottom edges.
#pragma once

#include <cstdint>

namespace platform::gdi {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Extent {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// 0x00BBGGRR, the order the callers' colour values use.
using Color = uint32_t;
constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);

// How logical coordinates map to device pixels. The values are those the
// callers store and pass around, so they are kept.
enum class MapMode : int32_t {
  kText = 1,         // one logical unit = one pixel, y down
  kLoMetric = 2,     // 0.1 mm, y up
  kHiMetric = 3,     // 0.01 mm, y up
  kLoEnglish = 4,    // 0.01 inch, y up
  kHiEnglish = 5,    // 0.001 inch, y up
  kTwips = 6,        // 1/1440 inch, y up
  kIsotropic = 7,    // caller's extents, equal scale on both axes
  kAnisotropic = 8,  // caller's extents
};

// What a device context can tell about its device.
enum class DeviceCap {
  kPixelsPerInchX,  // horizontal resolution, pixels per inch
  kPixelsPerInchY,  // vertical resolution
  kWidthPixels,     // width of the drawing surface in pixels
  kHeightPixels,    // height of the drawing surface in pixels
  kBitsPerPixel,    // 1 for a monochrome surface, 32 otherwise
  kPhysicalWidth,   // a printer's whole sheet, pixels (else the surface)
  kPhysicalHeight,
  kPhysicalOffsetX, // from the sheet's edge to the printable area, pixels (else 0)
  kPhysicalOffsetY,
  kNumColors,       // colours of a monochrome surface (2); -1 for more than 256
  kTechnology,      // kind of device: kTechnology* below
};

// Answers of DeviceCap::kTechnology.
inline constexpr int32_t kTechnologyRasterDisplay = 1;  // an image, a memory context
inline constexpr int32_t kTechnologyRasterPrinter = 2;  // a printer's or a PDF document's pages
inline constexpr int32_t kTechnologyMetafile = 5;

// How a new clipping region combines with the one in force.
enum class RegionOp { kAnd, kOr, kXor, kDiff, kCopy };

// Result of a region query or combination, by how complex the region is.
enum class RegionKind { kError = 0, kNull = 1, kSimple = 2, kComplex = 3 };

}  // namespace platform::gdi
