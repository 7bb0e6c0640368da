// Raster images of an overlay: a generalized drawing primitive of
// identifier 4 whose one-bit rows (top first, 1 a dot) run over its
// partitions, turned into a bottom-up DIB in the image buffer: a 40-byte
// header, two colour entries (the dots, then white), the rows at 48.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/image_draw.h"

namespace backdrop::paint {

inline constexpr uint32_t kImageBufferSize = 65504;
inline constexpr uint32_t kRasterBitsOffset = 48;

// 0 when the first drawing primitive from the cursor is a raster image the
// buffer can hold (identifier 4, form 0xF9, a known resolution code, at
// most 15.9 inches each way, 921,600 dots, the buffer's size), else -1.
int32_t check_raster_image(const uint8_t* cursor, int32_t remaining);

// The escapes in front of the image (their byte 6 the colour index) and the
// image's first partition, stored into `buffer` with `*left` counting the
// data bytes still expected (0: the image is complete). 0 or -1.
int32_t read_raster_header(const uint8_t** cursor, int32_t* remaining, OverlayRasterImage* image, uint8_t* buffer,
                           uint32_t* left, OverlayDrawState* state);
// The next partition: 0 (complete, or more to read), or -1 when it runs
// past the data or goes on after the image is full.
int32_t read_raster_partition(const uint8_t** cursor, int32_t* remaining, OverlayRasterImage* image, uint32_t* left);

// Bytes of one row of a width, in the overlay and in the DIB.
inline uint32_t raster_data_bytes(uint32_t width) { return (width + 7) / 8; }
inline uint32_t raster_stride(uint32_t width) { return width % 32 != 0 ? width / 32 * 4 + 4 : width / 8; }

}  // namespace backdrop::paint
