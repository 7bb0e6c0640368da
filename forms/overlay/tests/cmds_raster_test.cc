// Raster images in the printer-command conversion through the loader: the
// image's commands stand in the stream between the figures around it, as
// printer_commands.py reads it, and the conversion goes on in the area
// where the raster ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/overlay/tests/command_rig.h"
#include "forms/overlay/tests/image_elements.h"

namespace {

using namespace command_rig;
using namespace image_elements;

TEST(CommandConversion, RasterImagesBetweenTheFigures) {
  // 480 dots per inch, 90 x 40, printed at 240: 45 (48) x 20, 120 bytes.
  Bytes dots(size_t(12 * 40), 0xA5);
  Bytes picture = cat({rect(0, 0, 60, 60), raster(unit(41), unit(41), unit(141), unit(81), 90, 40, dots, {4, 0xF9, 0xB1}, 100, 200),
                       rect(0, 0, 60, 60)});
  CommandRig rig;
  ASSERT_EQ(rig.convert(overlay_of(0, picture)), 0);
  EXPECT_EQ(rig.listed(), (std::vector<std::string>{"Q z 0 0 1 1 11 11", "FS \" 41 41", "Q a 120 48 0",
                                                    "Q z 0 0 1 1 11 11"}));
  // A raster that fills the first area: the figure behind it goes on in the
  // second area.
  Bytes large(size_t(8 * 8000), 0x0F);  // 64 x 8000 copied at 240: 64,000 bytes
  Bytes filling = cat({rect(0, 0, 60, 60), raster(unit(41), unit(41), unit(141), unit(81), 64, 8000, large, {}, 30000, 30000),
                       raster(unit(41), unit(41), unit(141), unit(81), 64, 8000, large, {}, 30000, 30000), rect(0, 0, 60, 60)});
  CommandRig two(3);
  ASSERT_EQ(two.convert(overlay_of(0, filling)), 0);
  std::vector<std::string> listed = two.listed();
  ASSERT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[2], "Q a 64000 64 0");
  EXPECT_EQ(listed[5], "Q z 0 0 1 1 11 11");
  EXPECT_GT(two.area(1).usedLength, 0);
}

// One-byte changes over a picture of raster images (partition words,
// identifiers, forms, resolution codes, sizes, the data): every conversion
// ends with a result code (the sanitizer build sees any access outside the
// buffers), and a converted stream reads back whole.
TEST(CommandConversionMutation, RasterImagesGiveAResultCode) {
  Bytes dots(size_t(5 * 9), 0x3C);  // 33 x 9
  Bytes picture = cat({escape(9), raster(unit(41), unit(41), unit(141), unit(81), 33, 9, dots, {4, 0xF9, 0xB1}, 10, 14),
                       raster(unit(41), unit(41), unit(141), unit(81), 33, 9, dots, {4, 0xF9, 0xC1}), rect(0, 0, 60, 60)});
  Bytes original = overlay_of(0, picture);
  CommandRig rig(3);
  ASSERT_EQ(rig.convert(original), 0);
  size_t start = original.size() - picture.size() - 2;
  int conversions = 0, listed = 0;
  for (size_t at = start; at < original.size(); ++at) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t(original[at] ^ 0x81)}) {
      Bytes file = original;
      file[at] = value;
      int32_t r = rig.convert(file);
      if (r == -99) continue;
      ++conversions;
      ASSERT_TRUE(r == 0 || r == kOverlayPastData || r == kOverlayTooSmall) << at << ": " << r;
      // Some streams read back by the command reader: nothing cut short.
      if (r == 0 && at % 16 == 0) {
        ++listed;
        std::vector<std::string> lines = rig.listed();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("Q z", 0), 0u) << at;
      }
    }
  }
  EXPECT_GT(conversions, 300);
  EXPECT_GT(listed, 3);
}

}  // namespace
