// Device-independent bitmaps: a bitmap information header (little-endian,
// at least 40 bytes), its colour table or bit-field masks, then the pixel
// rows, bottom-up unless the height is negative, each row padded to 32 bits.
// These read a packed one only as far as the bytes held, and draw it
// stretched onto a device context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/types.h"

namespace platform::gdi {

class DeviceContext;

inline constexpr uint32_t kDibRgb = 0;        // compression: plain rows
inline constexpr uint32_t kDibRle8 = 1;       // 8 bits: run-length rows
inline constexpr uint32_t kDibRle4 = 2;       // 4 bits: run-length rows
inline constexpr uint32_t kDibBitfields = 3;  // 16 and 32 bits: masks behind the header
inline constexpr size_t kDibHeaderSize = 40;
// The answer of stretch_dib when nothing could be drawn.
inline constexpr int32_t kDibError = -1;

// What the header says about the pixels.
struct DibLayout {
  int32_t width = 0;          // pixels, positive
  int32_t height = 0;         // rows, positive
  bool top_down = false;      // a negative height in the header
  uint16_t bit_count = 0;     // 1, 4, 8, 16, 24 or 32
  uint32_t compression = 0;
  uint32_t colours = 0;       // colour-table entries (colours used, or 2^bits for 1, 4, 8)
  uint32_t header_size = 0;
  uint32_t size_image = 0;    // the header's image size (0: not given)
  uint64_t bits_offset = 0;   // from the header's start
  uint64_t stride = 0;        // bytes of one row
  uint64_t row_bytes() const { return stride * uint64_t(height); }
};

// The bits' offset from the header's start, by bit count and compression:
// header size + 12 for 16 and 32 bits with bit fields, header size + 4 x
// the colour count for 1, 4, 8 and 24 bits and for 16 and 32 bits without;
// -1 for any other bit count.
int64_t dib_bits_offset(uint32_t header_size, uint16_t bit_count, uint32_t compression, uint32_t colours);

// Reads the header of a packed DIB of which `held` bytes are at `info`.
// False when the header is not whole (or smaller than 40 bytes), the width
// or height is 0, the bit count is not 1, 4, 8, 16, 24 or 32, or the
// colour table does not fit. The rows are not checked here.
bool read_dib_layout(const uint8_t* info, size_t held, DibLayout* layout);

// Draws the whole packed DIB (`held` bytes from its header) into the
// rectangle from (dest.left, dest.top) to (dest.right, dest.bottom) in
// logical units: the picture's top row at dest.top, its left column at
// dest.left, so a rectangle that runs the other way on the device mirrors
// it. Each device pixel takes the source pixels it covers combined by the
// context's stretching mode (1 AND, 2 OR, 3 the one at its centre, 4 their
// mean); a device pixel covers a single source pixel when the image is
// enlarged. Compression must be plain rows, bit fields, or run-length rows
// of 8 or 4 bits (bottom-up; the image size, or all the bytes held behind
// the colours, holding the runs). The rows drawn, or kDibError when the
// header, the colour table, the rows or the runs do not fit in `held` or
// leave the picture, or the copy fails; nothing is drawn then.
int32_t stretch_dib(DeviceContext* dc, const Rect& dest, const uint8_t* info, size_t held);

}  // namespace platform::gdi
