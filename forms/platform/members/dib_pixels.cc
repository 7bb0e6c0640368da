#include "forms/platform/members/dib_pixels.h"

#include <cstdlib>
#include <cstring>

namespace printplatform {

bool dib_size_ok(const BitmapInfoHeader& info) {
  const int64_t width = info.width;
  const int64_t height = std::llabs(static_cast<int64_t>(info.height));
  return info.size >= sizeof(BitmapInfoHeader) && width > 0 && height > 0 && width * height <= kMostDibPixels;
}

std::optional<DibPixels> dib_pixels(const BitmapInfoHeader& info, const void* bits) {
  const uint32_t depth = info.bit_count;
  if (!dib_size_ok(info) || info.compression != 0 || bits == nullptr ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)) {
    return std::nullopt;
  }
  const auto* table = reinterpret_cast<const uint8_t*>(&info) + info.size;  // blue, green, red, reserved
  const uint32_t colours =
      depth > 8 ? 0 : (info.colours_used != 0 && info.colours_used < (1u << depth) ? info.colours_used : 1u << depth);
  DibPixels out;
  out.width = info.width;
  out.height = static_cast<int32_t>(std::llabs(static_cast<int64_t>(info.height)));
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  const size_t stride = (static_cast<size_t>(out.width) * depth + 31) / 32 * 4;
  const auto* rows = static_cast<const uint8_t*>(bits);
  for (int32_t y = 0; y < out.height; ++y) {
    const uint8_t* row = rows + stride * static_cast<size_t>(info.height > 0 ? out.height - 1 - y : y);
    uint32_t* target = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
    for (int32_t x = 0; x < out.width; ++x) {
      uint8_t blue = 0;
      uint8_t green = 0;
      uint8_t red = 0;
      if (depth >= 24) {
        const uint8_t* at = row + static_cast<size_t>(x) * (depth / 8);
        blue = at[0];
        green = at[1];
        red = at[2];
      } else {
        const size_t bit = static_cast<size_t>(x) * depth;
        const uint32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        if (index < colours) {
          blue = table[index * 4];
          green = table[index * 4 + 1];
          red = table[index * 4 + 2];
        }
      }
      target[x] = 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    }
  }
  return out;
}

}  // namespace printplatform
