// Device-independent bitmaps as the callers hand them over (a header, its
// colour table and rows padded to 4 bytes, bottom-up unless the height is
// negative) turned into the drawing layer's 32-bit top-down pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/platform/members/drawing_records.h"

namespace printplatform {

// The largest bitmap taken, in pixels: no size computation can overflow.
inline constexpr int64_t kMostDibPixels = int64_t{1} << 28;

struct DibPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xFFRRGGBB, rows top-down
};

// Plain rows of 1, 4, 8, 24 or 32 bits a pixel with colours from the table
// (`info` is the header followed by the table); nothing for anything else
// (compression, other depths, a size of 0 or above kMostDibPixels).
std::optional<DibPixels> dib_pixels(const BitmapInfoHeader& info, const void* bits);

// The header's width and height when it describes a bitmap that can be
// taken at all.
bool dib_size_ok(const BitmapInfoHeader& info);

}  // namespace printplatform
