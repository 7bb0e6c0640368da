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

}  // namespace
