// Direct pixel writes into image surfaces for the two operations bar codes
// and other symbols spend their time in: filling many small pixel-aligned
// boxes, and enlarging a bitmap by whole multiples. Both need no coverage or
// resampling, and the general drawing path costs many times more for them
// (tens of instructions a row for a 12-pixel bar; a transform per pixel for
// a scaled copy). Each returns false, having written nothing, when its case
// is not the plain one, and the caller draws in general.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "platform/gdi/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::gdi {

// Copies the `src` pixels of `from` onto the `dest` pixels of `to`, each
// pixel enlarged to (dest width / src width) x (dest height / src height),
// writing only inside `limit` (device pixels of `to`). Both rectangles are in
// device pixels with left < right and top < bottom. Returns false, having
// written nothing, unless this is such a plain copy: both surfaces images of
// one 32-bit format, different surfaces, whole-multiple factors, `src`
// inside `from`. The result equals a nearest-pixel scaled paint.
// The 32-bit pixel an opaque colour is stored as.
constexpr uint32_t argb_of(Color c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Stores n copies of `pixel` from `at`. Short runs (a narrow bar) are
// stored one by one; longer ones through the C library's wide-character
// fill, its vectorised 32-bit fill (wchar_t is 32 bits here).
inline void fill_pixels(uint32_t* at, size_t n, uint32_t pixel) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t));
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) at[i] = pixel;
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(at), static_cast<wchar_t>(pixel), n);
}

// Fills `count` boxes of device pixels (left < right, top < bottom; empty
// ones skipped) of the image `to` with `colour`, writing only inside
// `limit`. False unless `to` is an image of a 32-bit format.
bool fill_boxes(cairo_surface_t* to, const Rect* boxes, int count, Color colour,
                const Rect& limit);

// A pattern brush's tile as pixels: w x h (1 to 8 each), the tile pixel at
// (x mod w, y mod h) of the device; a pixel not `painted` (paper under a
// transparent background) leaves the image as it was.
struct PixelTile {
  int32_t width = 1;
  int32_t height = 1;
  uint32_t pixels[8][8] = {};
  bool painted[8][8] = {};
};

// Fills the boxes as fill_boxes does, with the tile repeated from the
// device origin.
bool fill_tiled_boxes(cairo_surface_t* to, const Rect* boxes, int count, const PixelTile& tile,
                      const Rect& limit);

bool copy_scaled_whole(cairo_surface_t* from, const Rect& src, cairo_surface_t* to,
                       const Rect& dest, const Rect& limit);

// Fills the box `ground` with `ground_colour` and then bars side by side
// with `colour`, writing only inside `limit`: `widths` alternate bar, space,
// bar, ... from x = `left`, every bar spanning rows [top, bottom). These are
// the pixels fill_boxes of the ground and then of the bars write, in one
// pass: the ground's row with the bars in it is built once and copied into
// every row they cross. False, having written nothing, unless `to` is an
// image of a 32-bit format and every bar (as `limit` cuts it) lies inside
// the ground.
bool fill_bars_on(cairo_surface_t* to, const Rect& ground, Color ground_colour, int32_t left,
                  int32_t top, int32_t bottom, const int32_t* widths, int count, Color colour,
                  const Rect& limit);

// Stores a one-bit image of width x height (rows of `row_bytes`, bit 7 of a
// byte leftmost; `row_bytes` 0 repeats the first row) with its top-left
// pixel at `at`: set bits black, clear ones white, writing only inside
// `limit`. False unless `to` is an RGB24 image (the format of the drawing
// layer's bitmaps).
bool store_bits(cairo_surface_t* to, Point at, int32_t width, int32_t height,
                const uint8_t* bits, size_t row_bytes, const Rect& limit);

}  // namespace platform::gdi
