// Small image files written for the tests, and what the tests read back
// from the bitmaps that the conversion writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace imageconv::testing {

// Grey pixels, rows top to bottom.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  GreyImage(int w, int h, uint8_t fill = 200) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// A JPEG without JFIF or Exif segments, then with one spliced in after SOI.
std::string jpeg_bytes(const GreyImage& image);
std::string with_segment(const std::string& jpeg, uint8_t marker, const std::string& data);
// The APP0 data of JFIF with the given units and densities.
std::string jfif(uint8_t units, uint16_t x, uint16_t y);
// The APP1 data of Exif: X and Y resolution rationals and the unit, in
// little-endian ("II") or big-endian ("MM") order.
std::string exif(bool little, uint32_t x_num, uint32_t x_den, uint32_t y_num, uint32_t y_den,
                 int unit);

// A PNG, with a pHYs chunk when `per_unit` is not 0.
std::string png_bytes(const GreyImage& image, uint32_t per_unit = 0, uint8_t unit = 1);

// A TIFF: 1-bit min-is-white (pixels below 128 stored as 1) or 8-bit grey,
// with the resolution as rationals in the given unit (2 inch, 3 cm).
void write_tiff(const std::string& path, const GreyImage& image, bool bilevel_min_is_white,
                float x_resolution, float y_resolution, int unit);

void write_file(const std::string& path, const std::string& bytes);

// A bitmap as Python's struct reads it: the header's width, height, bits,
// pixels per metre, and the grey level (0/255 for 1-bit) of chosen pixels,
// counted from the top.
struct BitmapFacts {
  int32_t width = 0, height = 0, bits = 0, x_per_metre = 0, y_per_metre = 0;
  std::vector<int> pixels;
  bool ok = false;
};
struct BitmapQuery {
  std::string path;
  std::vector<std::pair<int, int>> pixels;
};
// All the bitmaps in one Python process (its start is the slow part).
std::vector<BitmapFacts> python_bitmaps(const std::vector<BitmapQuery>& queries);
BitmapFacts python_bitmap(const std::string& path);
// identify's "%w %h %[fx:resolution.x] ..." line for the bitmap.
std::string identify(const std::string& path, const char* format);
}  // namespace imageconv::testing
