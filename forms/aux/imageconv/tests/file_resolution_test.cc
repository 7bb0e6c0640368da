// The conversions of resolutions, against the values the bitmaps of the
// forms engine have always carried.
#include <gtest/gtest.h>

#include "forms/aux/imageconv/file_resolution.h"

namespace imageconv {
namespace {

// 40 per centimetre is 101.6 dpi, plus 0.9 is 102.5, truncated to 102. The way back only
// truncates: 480 dpi is 18897.6 per metre and gives 18897.
TEST(FileResolutionTest, Conversions) {
  EXPECT_EQ(dpi_from_per_centimetre(100), 254);
  EXPECT_EQ(dpi_from_per_centimetre(40), 102);
  EXPECT_EQ(dpi_from_per_metre(2835), 72);
  const std::pair<int32_t, int32_t> per_metre[] = {{200, 7874}, {480, 18897}, {600, 23622},
                                                   {254, 10000}, {72, 2834}, {0, 0}};
  for (auto [dpi, expected] : per_metre) EXPECT_EQ(per_metre_from_dpi(dpi), expected) << dpi;
  EXPECT_EQ(dpi_from_per_centimetre(0xFFFFFFFFu), INT32_MAX);
}

// The first JPEG ends inside the length field, the second has a length smaller than the field
// itself, and the PNG promises nine bytes but holds one. All calls share `r`, so a change by any
// of them remains visible at the end.
TEST(FileResolutionTest, ShortAndOddFilesChangeNothing) {
  const uint8_t jpeg_cut[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  const uint8_t jpeg_zero_length[] = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x00, 'E', 'x'};
  const uint8_t png_cut[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 9, 'p', 'H', 'Y', 's', 0};
  Resolution r{200, 100};
  read_jpeg_resolution(jpeg_cut, sizeof jpeg_cut, r);
  read_jpeg_resolution(jpeg_zero_length, sizeof jpeg_zero_length, r);
  read_png_resolution(png_cut, sizeof png_cut, r);
  read_jpeg_resolution(nullptr, 0, r);
  read_png_resolution(nullptr, 0, r);
  EXPECT_EQ(r.x, 200);
  EXPECT_EQ(r.y, 100);
}

}  // namespace
}  // namespace imageconv
