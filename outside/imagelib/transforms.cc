/*
 * Fills a destination image with the complemented, turned or resampled pixels of a source. The
 * destination's dimensions are settled first, then prepare passes on the data type and allocates,
 * and only then are samples written. Samples are single bytes in unpadded rows, so pixel (x, y)
 * starts at (y * width + x) * channels. Source and destination must be separate objects.
 */
#include "outside/imagelib/transforms.h"

#include <algorithm>

namespace imagelib {
namespace {

// Gives the destination the source's data type and pixels for its own
// dimensions.
int32_t prepare(const Object& source, Object& destination) {
  if (source.pixels.empty()) return kErrorArgument;
  destination.data_type = source.data_type;
  destination.photometric = source.photometric;
  return destination.allocate();
}

}  // namespace

int32_t invert(const Object& source, Object& destination) {
  destination.width = source.width;
  destination.height = source.height;
  if (int32_t e = prepare(source, destination)) return e;
  for (size_t i = 0; i < source.pixels.size(); ++i) {
    destination.pixels[i] = static_cast<uint8_t>(255 - source.pixels[i]);
  }
  // Complementing turns a min-is-white 0 into 255, which is white under min-is-black, so the label
  // changes with the samples. Other interpretations keep theirs.
  if (source.photometric == kPhotometricMinIsWhite) destination.photometric = kPhotometricMinIsBlack;
  return 0;
}

int32_t turn(const Object& source, Object& destination, int32_t turn) {
  const bool exchanged = turn == kTurn90 || turn == kTurn270;
  const int32_t w = source.width, h = source.height;
  // Checked before prepare, so a destination that does not fit is left untouched.
  if (destination.width != (exchanged ? h : w) || destination.height != (exchanged ? w : h)) {
    return kErrorArgument;
  }
  if (int32_t e = prepare(source, destination)) return e;
  const int n = source.channels();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      int32_t dx = x, dy = y;
      switch (turn) {
        case kTurn90:
          // With w = 3 and h = 2, the top left pixel (0, 0) goes to (1, 0), the top right corner
          // of the 2 by 3 result.
          dx = h - 1 - y, dy = x;
          break;
        case kTurn180:
          dx = w - 1 - x, dy = h - 1 - y;
          break;
        case kTurn270:
          dx = y, dy = w - 1 - x;
          break;
        // kTurnNone and unknown codes end here as a straight copy.
        default:
          break;
      }
      const uint8_t* from = &source.pixels[(size_t(y) * w + x) * n];
      std::copy(from, from + n, &destination.pixels[(size_t(dy) * destination.width + dx) * n]);
    }
  }
  return 0;
}

int32_t resample(const Context& context, const Object& source, Object& destination) {
  if (int32_t e = prepare(source, destination)) return e;
  const int n = source.channels();
  const int32_t sw = source.width, sh = source.height, dw = destination.width, dh = destination.height;
  const bool bilinear = context.interpolation == kInterpolationBilinear && source.data_type != kDataBilevel;
  for (int32_t y = 0; y < dh; ++y) {
    // The centre of the destination pixel in source coordinates.
    const double sy = (y + 0.5) * sh / dh - 0.5;
    for (int32_t x = 0; x < dw; ++x) {
      // Enlarging 2 pixels to 4 gives -0.25, 0.25, 0.75 and 1.25, so both ends can lie outside the
      // source and are clamped below.
      const double sx = (x + 0.5) * sw / dw - 0.5;
      uint8_t* out = &destination.pixels[(size_t(y) * dw + x) * n];
      if (!bilinear) {
        // Those four positions pick source pixels 0, 0, 1 and 1.
        const int32_t nx = std::clamp(static_cast<int32_t>(sx + 0.5), 0, sw - 1);
        const int32_t ny = std::clamp(static_cast<int32_t>(sy + 0.5), 0, sh - 1);
        const uint8_t* in = &source.pixels[(size_t(ny) * sw + nx) * n];
        std::copy(in, in + n, out);
        continue;
      }
      const double cx = std::clamp(sx, 0.0, double(sw - 1)), cy = std::clamp(sy, 0.0, double(sh - 1));
      const int32_t x0 = static_cast<int32_t>(cx), y0 = static_cast<int32_t>(cy);
      // In the last column or row the neighbour is the pixel itself, which keeps the read inside
      // the source.
      const int32_t x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
      const double fx = cx - x0, fy = cy - y0;
      for (int c = 0; c < n; ++c) {
        auto at = [&](int32_t px, int32_t py) { return source.pixels[(size_t(py) * sw + px) * n + c]; };
        const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
        const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
        // The cast truncates, so 0.5 is added to round: halfway between 10 and 21 is 15.5, stored
        // as 16. The weights sum to 1, which keeps the result within a byte.
        out[c] = static_cast<uint8_t>(top * (1 - fy) + bottom * fy + 0.5);
      }
    }
  }
  return 0;
}

}  // namespace imagelib
