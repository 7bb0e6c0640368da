// The resolution that JPEG and PNG files state, read by this library itself
// from the file's bytes: the JFIF segment or the Exif directory of a JPEG
// file, the pHYs chunk of a PNG file. Every length, offset and count comes
// from the file and is checked against its segment or chunk: a damaged file
// leaves the resolution as it was.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imageconv {

// Dots per inch, horizontal and vertical.
struct Resolution {
  int32_t x;
  int32_t y;
};

// Conversions to dots per inch (truncated after adding 0.9) and to dots per
// metre (truncated), in 32-bit floating point as the bitmap files have
// always been written; results beyond 32 bits are held at the largest value.
int32_t dpi_from_per_centimetre(uint32_t value);
int32_t dpi_from_per_metre(uint32_t value);
int32_t per_metre_from_dpi(int32_t dpi);

// Update `resolution` from a whole file's bytes; nothing changes when the
// file says nothing usable or is damaged.
void read_jpeg_resolution(const uint8_t* data, size_t size, Resolution& resolution);
void read_png_resolution(const uint8_t* data, size_t size, Resolution& resolution);

}  // namespace imageconv
