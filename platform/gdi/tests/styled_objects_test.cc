// Extended pens (caps, joins, dashes), pattern brushes with opaque and
// transparent backgrounds, arcs, the object counters, and their metafile
// records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"

namespace platform::gdi {
namespace {

// Contexts are released through DeviceContext::destroy, so unique_ptr needs this deleter; it also
// frees them when a failed ASSERT leaves a test early.
struct StyledDcDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using StyledDc = std::unique_ptr<DeviceContext, StyledDcDeleter>;

// Columns run from `from` up to but not including `to`. Any colour but white counts as ink, so
// rows compare by shape and not by colour.
std::string ink_row(const DeviceContext& dc, int y, int from, int to) {
  std::string s;
  for (int x = from; x < to; ++x) s += dc.pixel({x, y}) == kWhite ? '.' : '#';
  return s;
}

// A checkerboard tile, ink at even x + y.
Brush* checker_brush() {
  uint8_t bits[16];
  for (int i = 0; i < 8; ++i) {
    // A clear bit is ink and a set bit paper, leftmost pixel in the high bit: 0x55 is 01010101, so
    // row 0 has ink at x = 0, 2, 4, 6. The second byte only pads the row to 16 bits.
    bits[2 * i] = i % 2 == 0 ? 0x55 : 0xAA;
    bits[2 * i + 1] = 0xFF;
  }
  Bitmap* b = create_bitmap(8, 8, 1, bits);
  Brush* brush = create_pattern_brush(b);
  // The bitmap goes before the brush is first used, so callers rely on the brush keeping the
  // pattern without it.
  delete_object(b);
  return brush;
}

TEST(StyledObjects, DashesAndCaps) {
  StyledDc dc(DeviceContext::create_image(40, 10));
  int32_t dashes[2] = {4, 2};
  Pen* pen = create_ext_pen(1, kBlack, LineCap::kFlat, LineJoin::kMiter, dashes, 2);
  ASSERT_NE(pen, nullptr);
  Object* old = dc->select(pen);
  dc->move_to({2, 5});
  dc->line_to({20, 5});
  // A period is 4 + 2 = 6 pixels, so the 18 from x = 2 to 20 hold three: ink at 2-5, 8-11 and
  // 14-17.
  EXPECT_EQ(ink_row(*dc, 5, 0, 22), "..####..####..####....");
  // Square caps run on by half the width at both ends.
  Pen* square = create_ext_pen(4, kBlack, LineCap::kSquare, LineJoin::kBevel, nullptr, 0);
  dc->select(square);
  dc->move_to({10, 2});
  dc->line_to({30, 2});
  // Half of width 4 is 2, so the line from 10 to 30 inks x = 8 to 31, 24 pixels.
  EXPECT_EQ(ink_row(*dc, 1, 6, 36), "..########################....");
  dc->select(old);
  EXPECT_TRUE(delete_object(pen));
  EXPECT_TRUE(delete_object(square));
  int32_t bad[2] = {4, 0};
  EXPECT_EQ(create_ext_pen(1, kBlack, LineCap::kFlat, LineJoin::kMiter, bad, 2), nullptr);
}

TEST(StyledObjects, PatternBrushOpaqueAndTransparent) {
  StyledDc dc(DeviceContext::create_image(16, 16));
  Brush* red = create_solid_brush(rgb(255, 0, 0));
  dc->fill_rect({0, 0, 16, 16}, red);
  Brush* checker = checker_brush();
  dc->set_text_color(rgb(0, 0, 255));
  ASSERT_TRUE(dc->fill_rect({0, 0, 8, 8}, checker));
  EXPECT_EQ(dc->pixel({0, 0}), rgb(0, 0, 255));
  EXPECT_EQ(dc->pixel({1, 0}), kWhite);  // paper in the background colour
  // From here the pattern's paper pixels are left unpainted: (10, 10) has an even sum and takes
  // the text colour, (11, 10) an odd one and stays red.
  dc->set_background_opaque(false);
  // Anchored at the device origin, whatever the rectangle.
  ASSERT_TRUE(dc->fill_rect({9, 9, 16, 16}, checker));
  EXPECT_EQ(dc->pixel({10, 10}), rgb(0, 0, 255));
  EXPECT_EQ(dc->pixel({11, 10}), rgb(255, 0, 0));  // the page left as it was
  delete_object(checker);
  delete_object(red);
}

TEST(StyledObjects, ArcCounterClockwiseOnTheDevice) {
  StyledDc dc(DeviceContext::create_image(40, 40));
  // From the right of the centre to its top: the top-right quarter.
  ASSERT_TRUE(dc->arc({0, 0, 40, 40}, {40, 20}, {20, 0}));
  // Counts ink in an 18 by 18 block. Blocks starting at 0 and 22 leave out the band 18-21 around
  // the centre lines, where the arc's ends could spill into a neighbouring quarter.
  auto ink_in = [&](int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 18; ++y)
      for (int x = x0; x < x0 + 18; ++x) n += dc->pixel({x, y}) != kWhite;
    return n;
  };
  EXPECT_GT(ink_in(22, 0), 10);  // top right
  EXPECT_EQ(ink_in(0, 0), 0);
  EXPECT_EQ(ink_in(0, 22), 0);
  EXPECT_EQ(ink_in(22, 22), 0);
}

TEST(StyledObjects, CountersFollowCreationAndDeletion) {
  // Counts are compared with these starting values, since pens made earlier in the process are
  // counted too.
  int64_t live = live_objects(ObjectKind::kPen), made = objects_made(ObjectKind::kPen);
  Pen* a = create_pen(PenStyle::kSolid, 1, kBlack);
  Pen* b = create_ext_pen(2, kBlack, LineCap::kRound, LineJoin::kRound, nullptr, 0);
  EXPECT_EQ(live_objects(ObjectKind::kPen), live + 2);
  delete_object(a);
  delete_object(b);
  // Fetching the stock pen must change neither counter.
  stock_black_pen();
  EXPECT_EQ(live_objects(ObjectKind::kPen), live);
  EXPECT_EQ(objects_made(ObjectKind::kPen), made + 2);
}

TEST(StyledObjects, MetafileKeepsPensPatternsAndArcs) {
  StyledDc reference(DeviceContext::create_image(60, 60));
  DeviceContext* recording = create_metafile_context(reference.get(), 60, 60);
  ASSERT_NE(recording, nullptr);
  StyledDc direct(DeviceContext::create_image(60, 60));
  int32_t dashes[2] = {5, 3};
  // The same calls go to the recording and straight to an image, which then serves as the expected
  // picture.
  for (DeviceContext* dc : {recording, direct.get()}) {
    Pen* pen = create_ext_pen(3, kBlack, LineCap::kRound, LineJoin::kBevel, dashes, 2);
    Brush* checker = checker_brush();
    Object* old_pen = dc->select(pen);
    Object* old_brush = dc->select(checker);
    dc->set_background_opaque(false);
    dc->move_to({2, 4});
    dc->line_to({56, 4});
    dc->arc({10, 10, 50, 50}, {50, 30}, {10, 30});
    dc->rectangle({10, 40, 30, 58});
    const Rect box{34, 40, 58, 58};
    dc->fill_rects(&box, 1, checker);
    dc->select(old_pen);
    dc->select(old_brush);
    // Deleted before the recording is closed and played, so the metafile must carry its own copy
    // of the pen and pattern.
    delete_object(pen);
    delete_object(checker);
  }
  std::unique_ptr<Metafile> recorded(close_metafile_context(recording));
  std::string error;
  // Playing what was read back from the bytes tests writing and parsing as well as playback.
  std::unique_ptr<Metafile> loaded(metafile_from_bytes(recorded->file_bytes(), &error));
  ASSERT_NE(loaded, nullptr) << error;
  StyledDc played(DeviceContext::create_image(60, 60));
  ASSERT_TRUE(loaded->play(played.get(), {0, 0, 60, 60}));
  for (int y = 0; y < 60; ++y) EXPECT_EQ(ink_row(*played, y, 0, 60), ink_row(*direct, y, 0, 60)) << y;

  // A tile with ink outside its size, or a dash of 0, refuses the file.
  std::string bytes = recorded->file_bytes();
  // The explicit length 4 keeps the zero bytes, which would otherwise end the string after one
  // character. The search starts past the header so that header bytes cannot match.
  size_t at = bytes.find(std::string("\x1d\x00\x00\x00", 4), kMetafileHeaderSize);
  ASSERT_NE(at, std::string::npos);
  std::string bad_tile = bytes;
  bad_tile[at + 8] = 2;  // a tile 2 pixels wide with ink in every column
  EXPECT_EQ(metafile_from_bytes(bad_tile, &error), nullptr);
  size_t pen_at = bytes.find(std::string("\x1c\x00\x00\x00", 4), kMetafileHeaderSize);
  ASSERT_NE(pen_at, std::string::npos);
  std::string bad_dash = bytes;
  // The dashes start 20 bytes after the record's first 8. The length 5 fits in its low byte, so
  // clearing that one byte makes it 0.
  bad_dash[pen_at + 8 + 20] = 0;  // the first dash
  EXPECT_EQ(metafile_from_bytes(bad_dash, &error), nullptr);
}

}  // namespace
}  // namespace platform::gdi
