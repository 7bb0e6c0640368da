// Overlays of the three body forms, one of text and two of images, with one byte changed, at every position
// of their pictures and of the blocks the pass reads, read by pcom_foreadd33
// and drawn by p_foprintgdi on a 600 dpi image: every pass ends with a
// result code, leaves the device context as it came and no drawing object
// behind (the sanitizer build sees any read or write outside a buffer).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/overlay/tests/image_elements.h"
#include "forms/overlay/tests/paint_fixture.h"

namespace {

using namespace paint_fixture;
using namespace image_elements;

// Every figure kind the pass draws, attributes in front of them.
Bytes every_figure(int form) {
  return cat({
      line_type(2), line_colour(2), line(240, 240, 1200, 240, 24, 3, 240, 480),
      edge_visible(1), edge_width(24), fill_colour(1), hatched(), hatch_index(form == 2 ? -25 : -16),
      rect(480, 1440, 1440, 2400), circle(2160, 1920, 300), ellipse(2160, 720, 200, 120),
      escape9(5), hatched(), w({0x4028}), at(1600, 2200), at(2600, 2700), escape19(),
      escape9(0x1F04), line_width(24), segment(480, 480, 1440, 480), segment(1440, 480, 1440, 960),
      segment(1440, 960, 480, 960), segment(480, 960, 480, 480), arc(720, 720, 0, 1, 120), escape19(),
      escape9(0x0F30), segment(2000, 240, 2000, 1200), segment(2100, 240, 2100, 1200), escape19(),
  });
}

// Text elements of every attribute, single-byte, Shift JIS and box text.
Bytes every_text() {
  return cat({
      text_font_index(1), expansion(0x00018000), spacing(0x00008000), text_colour(2), char_height(240),
      orientation(1000, 1732, 1000, 0), alignment(2, 1), text_extent(240, 240, 1200, 240), text_attributes(0x906),
      font_selection(1, 2), text(240, 240, {0x41, 0x82, 0xA0, 0x42}),
      orientation(0, 1, 1, 0), alignment(5, 1), text(240, 480, {0x82, 0xA0, 0x82, 0xA2, 0x43}),
      alignment(4, 1), text(240, 720, {0x44, 0x45}), alignment(3, 1), text(240, 960, {0x46, 0x47, 0x48}),
      box_layout({1, 3, 20, 20, 20, 20, 300, 1}), box_text(480, 1200, 720, 1440, {0x41, 0x82, 0xA0}),
  });
}

// P-form text: YMK characters at a size step with magnification, slanted,
// along a left path and downward, and a character of the user-defined rows.
Bytes every_p_text() {
  return cat({
      char_height(320), text(240, 240, {0xA4, 0xA2, 0xA4, 0xA4}), expansion(0x00008000), spacing(0x00010000),
      orientation(1000, 1732, 1000, 0), text(240, 720, {0x28, 0xA4, 0xA6, 0x84, 0xA1, 0x29}),
      orientation(0, 1, 1, 0), char_height(69), text(960, 960, {0xB0, 0xA1, 0xB0, 0xA2}),
  });
}

// Draws `original` with the byte at each of `positions` changed three ways:
// the passes drawn. Each must end with a result code and leave the device
// context and the drawing objects as they were.
int mutated_passes(PassRig& rig, const Bytes& original, const std::vector<size_t>& positions, int form) {
  const std::set<int32_t> results = {0, -1, -3, -6};
  int passes = 0;
  for (size_t at : positions) {
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t(original[at] ^ 0x81)}) {
      Bytes file = original;
      file[at] = value;
      if (rig.read(file) != 0) continue;
      DcState before = state_of(rig.dc());
      int64_t pens = gdi::live_objects(gdi::ObjectKind::kPen), brushes = gdi::live_objects(gdi::ObjectKind::kBrush);
      int64_t fonts = gdi::live_objects(gdi::ObjectKind::kFont);
      int32_t result = rig.draw();
      ++passes;
      EXPECT_TRUE(results.count(result)) << form << " at " << at << ": " << result;
      EXPECT_EQ(state_of(rig.dc()), before) << form << " at " << at;
      EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kPen), pens) << form << " at " << at;
      EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kBrush), brushes) << form << " at " << at;
      EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kFont), fonts) << form << " at " << at;
      if (::testing::Test::HasFailure()) return passes;
    }
  }
  return passes;
}

// The positions the pass reads: the header's version bytes and level, the
// block lengths and the descriptor, the data record and everything behind it.
std::vector<size_t> picture_positions(const Bytes& file) {
  std::vector<size_t> positions = {2, 3, 48, 49, 384 + 776 + 2, 384 + 776 + 3};
  for (size_t at = 384 + 792; at < file.size(); ++at) positions.push_back(at);
  return positions;
}

TEST(DrawPassMutation, EveryChangedByteGivesAResultCodeAndTheContextBack) {
  int passes = 0;
  for (int form : {0, 1, 2, 3, 4, 5}) {
    // Form 3: text elements of a G-form overlay of Shift JIS text; 4 and
    // 5: P-form text of body forms 0 (through the character-information
    // library) and 1.
    Bytes original = form == 3   ? ascii_overlay_of(every_text())
                     : form >= 4 ? overlay_of(form - 4, every_p_text())
                                 : overlay_of(form, every_figure(form), form == 2 ? colour_table({0xFF0000, 0x0000FF}) : Bytes{});
    PassRig rig(1);
    rig.handle.colourMode = 1;
    rig.handle.ymkconvflg = form == 4 ? 2 : 0;
    ASSERT_EQ(rig.print(original), 0) << form;
    passes += mutated_passes(rig, original, picture_positions(original), form);
  }
  EXPECT_GT(passes, 1000);
}

// Images: DIBs of several bit counts (header sizes, bit counts, colour
// counts and rows), data of another type, raster images over partitions
// (partition words, identifiers, forms, resolution codes, sizes).
TEST(DrawPassMutation, ImagesGiveAResultCodeAndTheContextBack) {
  auto dib = [](uint16_t bits, uint32_t colours, size_t data) {
    Bytes b = {40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 1, 0, uint8_t(bits), 0};
    b.resize(40, 0);
    b[32] = uint8_t(colours);
    for (size_t i = 0; i < 4 * colours + data; ++i) b.push_back(uint8_t(i * 37));
    return b;
  };
  Bytes g_images = cat({colour_escape(8, 1), bitmap(240, 240, 720, 720, dib(1, 2, 12)),
                        bitmap(240, 800, 720, 1200, dib(8, 3, 24), {}, 40), bitmap(800, 240, 1200, 720, dib(24, 0, 48)),
                        bitmap(800, 800, 1200, 1200, Bytes(20, 1), {0xF2}), line(100, 1300, 1300, 1300, 24)});
  Bytes dots(18, 0xA5);  // 12 dots wide, 9 rows
  Bytes p_images = cat({colour_escape(8, 2), raster(240, 240, 720, 720, 12, 9, dots, {}, 5, 6),
                        raster(800, 240, 1200, 720, 12, 9, dots, {5, 0xF9, 0xC1}), rect(100, 1300, 1300, 1400)});
  int passes = 0;
  for (int form : {0, 2}) {
    Bytes original = form == 2 ? overlay_of(2, g_images, colour_table({0xFF0000, 0x0000FF})) : overlay_of(0, p_images);
    PassRig rig(1);
    ASSERT_EQ(rig.print(original), 0) << form;
    passes += mutated_passes(rig, original, picture_positions(original), form);
  }
  EXPECT_GT(passes, 1000);
}

}  // namespace
