/*
 * Draws small shapes and text on contexts and reads the pixels back, mostly as strings of '#' and
 * '.', so that a wrong edge shows as a shifted character. Most tests own their context through a
 * smart pointer, while pens, brushes, fonts and bitmaps are bare pointers deleted by hand. Such an
 * object has to be deselected first, by selecting another or restoring a saved state, because
 * deletion is refused while a context holds it. Later tests copy between contexts, play back a
 * recording and write PDF and PNG files.
 */
#include "platform/gdi/device_context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/gdi/metafile.h"

namespace platform::gdi {
namespace {

// unique_ptr does not call its deleter on null, so a creation that failed reaches the test's own
// check without a destroy call.
struct DcDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using DcPtr = std::unique_ptr<DeviceContext, DcDeleter>;

// Columns of row y that hold black, as a string of '#' and '.'.
std::string row(const DeviceContext& dc, int y, int from, int to) {
  std::string s;
  // Column `to` is left out, and character i stands for column from + i. Any colour but exact
  // black gives '.', so a grey edge pixel would read as a gap.
  for (int x = from; x < to; ++x) s += dc.pixel({x, y}) == kBlack ? '#' : '.';
  return s;
}

TEST(DeviceContext, FillRectCoversLeftTopButNotRightBottom) {
  DcPtr dc(DeviceContext::create_image(10, 10));
  // Left, top, right, bottom: columns 2 to 4 and rows 3 to 5 are filled. The checks take the first
  // and last filled rows and the row on either side.
  ASSERT_TRUE(dc->fill_rect({2, 3, 5, 6}, stock_black_brush()));
  EXPECT_EQ(row(*dc, 3, 0, 8), "..###...");
  EXPECT_EQ(row(*dc, 5, 0, 8), "..###...");
  EXPECT_EQ(row(*dc, 6, 0, 8), "........");
  EXPECT_EQ(row(*dc, 2, 0, 8), "........");
}

TEST(DeviceContext, FillRectsPaintsEachLikeFillRect) {
  DcPtr dc(DeviceContext::create_image(10, 10));
  // The origin moves everything one pixel left: logical columns 2 and 3 land on 1 and 2, and
  // column 6 on 5. The second rectangle ends before row 5, and the empty third one neither draws
  // nor makes the call fail.
  dc->set_window_origin({1, 0});
  const Rect rects[] = {{2, 3, 4, 6}, {6, 3, 7, 5}, {9, 9, 9, 9}};
  ASSERT_TRUE(dc->fill_rects(rects, 3, stock_black_brush()));
  EXPECT_EQ(row(*dc, 3, 0, 8), ".##..#..");
  EXPECT_EQ(row(*dc, 5, 0, 8), ".##.....");
  EXPECT_EQ(row(*dc, 6, 0, 8), "........");
  // A count of zero succeeds without drawing; a null brush fails.
  EXPECT_TRUE(dc->fill_rects(rects, 0, stock_black_brush()));
  EXPECT_FALSE(dc->fill_rects(rects, 1, nullptr));
}

TEST(DeviceContext, OnePixelLinesStopBeforeTheirEndPoint) {
  DcPtr dc(DeviceContext::create_image(10, 10));
  dc->select(stock_black_pen());
  dc->move_to({1, 0});
  dc->line_to({4, 0});
  dc->move_to({8, 5});  // right to left: start pixel drawn, end pixel not
  dc->line_to({5, 5});
  EXPECT_EQ(row(*dc, 0, 0, 10), ".###......");
  EXPECT_EQ(row(*dc, 5, 0, 10), "......###.");
  // Vertical lines, one per column, cover the same pixels as a filled rectangle.
  DcPtr lines(DeviceContext::create_image(10, 10));
  DcPtr rects(DeviceContext::create_image(10, 10));
  lines->select(stock_black_pen());
  // Each line runs from row 1 to row 6, its end point at 7 being left out, which matches the
  // rectangle's open bottom edge.
  for (int x = 2; x < 5; ++x) {
    lines->move_to({x, 1});
    lines->line_to({x, 7});
  }
  rects->fill_rect({2, 1, 5, 7}, stock_black_brush());
  for (int y = 0; y < 10; ++y) EXPECT_EQ(row(*lines, y, 0, 10), row(*rects, y, 0, 10)) << y;
}

TEST(DeviceContext, DrawsInLogicalUnitsOfTheMappingMode) {
  DcPtr dc(DeviceContext::create_image(100, 100, 254, 254));  // 1 px = 0.1 mm
  dc->set_map_mode(MapMode::kLoMetric);
  // One unit is 0.1 mm, here one pixel, and y grows upwards, so negative values lie down the page:
  // columns and rows 10 to 19.
  dc->fill_rect({10, -10, 20, -20}, stock_black_brush());
  EXPECT_EQ(row(*dc, 15, 8, 22), "..##########..");
  dc->set_map_mode(MapMode::kAnisotropic);
  // One window unit now spans ten viewport pixels, so the unit square at 5 covers pixels 50 to 59.
  dc->set_window_extent({1, 1});
  dc->set_viewport_extent({10, 10});
  dc->fill_rect({5, 5, 6, 6}, stock_black_brush());
  EXPECT_EQ(row(*dc, 55, 48, 62), "..##########..");
}

TEST(DeviceContext, ClippingLimitsDrawingAndIsSavedAndRestored) {
  DcPtr dc(DeviceContext::create_image(10, 4));
  Region probe(Rect{});
  // The result tells whether a clipping region is set: 0 for none, 1 for one copied out.
  EXPECT_EQ(dc->get_clip_region(&probe), 0);
  int depth = dc->save();
  Region clip(Rect{2, 0, 4, 4});
  EXPECT_EQ(dc->combine_clip_region(&clip, RegionOp::kAnd), RegionKind::kSimple);
  Region more(Rect{6, 0, 7, 4});
  // Selecting null drops the clipping, so the region built next starts afresh. Two rectangles that
  // do not touch make it complex, leaving columns 2, 3 and 6 open.
  dc->select_clip_region(nullptr);
  dc->select_clip_region(&clip);
  dc->combine_clip_region(&more, RegionOp::kOr);
  EXPECT_EQ(dc->get_clip_region(&probe), 1);
  EXPECT_EQ(probe.kind_of(), RegionKind::kComplex);
  dc->fill_rect({0, 0, 10, 1}, stock_black_brush());
  EXPECT_EQ(row(*dc, 0, 0, 10), "..##..#...");
  ASSERT_TRUE(dc->restore(depth));
  EXPECT_EQ(dc->get_clip_region(&probe), 0);
  dc->fill_rect({0, 1, 10, 2}, stock_black_brush());
  EXPECT_EQ(row(*dc, 1, 0, 10), "##########");
  EXPECT_FALSE(dc->restore(1));  // nothing saved any more
}

TEST(DeviceContext, SaveAndRestoreKeepMappingAndSelections) {
  DcPtr dc(DeviceContext::create_image(10, 10));
  dc->set_map_mode(MapMode::kAnisotropic);
  dc->set_window_origin({3, 4});
  dc->set_text_align(kTextAlignBottom);
  // The setter returns the value it replaces, which lets the test read the previous state at each
  // step.
  EXPECT_EQ(dc->set_character_extra(-3), 0);
  int first = dc->save();
  Pen* red = create_pen(PenStyle::kSolid, 1, rgb(255, 0, 0));
  dc->select(red);
  dc->set_map_mode(MapMode::kText);
  dc->set_text_align(kTextAlignTop);
  EXPECT_EQ(dc->set_character_extra(12), -3);
  int second = dc->save();
  dc->set_map_mode(MapMode::kTwips);
  dc->set_character_extra(40);
  // Back to the state of the second save, where the extra was 12, not the 40 set since.
  ASSERT_TRUE(dc->restore(second));
  EXPECT_EQ(dc->character_extra(), 12);
  dc->save();
  dc->set_character_extra(41);
  // This passes over the level saved just above it and goes straight to the first, where the extra
  // was -3.
  ASSERT_TRUE(dc->restore(first));
  EXPECT_EQ(dc->character_extra(), -3);
  EXPECT_EQ(dc->map_mode(), MapMode::kAnisotropic);
  EXPECT_EQ(dc->mapping().window_origin(), (Point{3, 4}));
  EXPECT_EQ(dc->text_align(), kTextAlignBottom);
  EXPECT_EQ(dc->pen(), stock_black_pen());
  // Succeeds because the restore put the stock pen back and so released the red one.
  EXPECT_TRUE(delete_object(red));
}

TEST(DeviceContext, SelectedAndStockObjectsAreNotDeleted) {
  DcPtr dc(DeviceContext::create_image(4, 4));
  Brush* b = create_solid_brush(kBlack);
  // The former brush is kept so that it can be selected again, which frees `b` for deletion.
  Object* old = dc->select(b);
  EXPECT_FALSE(delete_object(b));
  EXPECT_FALSE(delete_object(stock_white_brush()));
  dc->select(old);
  EXPECT_TRUE(delete_object(b));
}

TEST(DeviceContext, MemoryContextBitmapAndBlockTransfer) {
  DcPtr screen(DeviceContext::create_image(20, 10));
  DcPtr mem(DeviceContext::create_memory(screen.get()));
  ASSERT_NE(mem, nullptr);
  Bitmap* bm = create_compatible_bitmap(screen.get(), 6, 3);
  Object* initial = mem->select(bm);
  ASSERT_NE(initial, nullptr);
  // A memory context takes its size from the bitmap selected into it.
  EXPECT_EQ(mem->device_cap(DeviceCap::kWidthPixels), 6);
  // With a viewport origin, the memory context is addressed in the screen's
  // coordinates.
  mem->set_viewport_origin({-10, -5});
  // The origin takes 10 from x and 5 from y, so this fills bitmap columns 1 and 2 over all three
  // rows. Copied to (10, 5), they show at screen columns 11 and 12.
  mem->fill_rect({11, 5, 13, 8}, stock_black_brush());
  mem->set_viewport_origin({0, 0});
  ASSERT_TRUE(screen->bit_blt({10, 5}, {6, 3}, mem.get(), {0, 0}));
  EXPECT_EQ(row(*screen, 6, 8, 18), "...##.....");
  EXPECT_EQ(row(*screen, 4, 8, 18), "..........");
  // A bitmap selected into one context cannot be selected into another.
  DcPtr other(DeviceContext::create_memory(screen.get()));
  // `mem` still holds the bitmap, so both selections return null; it can be deleted only after
  // `mem` takes its initial one back.
  EXPECT_EQ(other->select(bm), nullptr);
  EXPECT_EQ(screen->select(bm), nullptr);
  mem->select(initial);
  EXPECT_TRUE(delete_object(bm));
}

TEST(DeviceContext, MonochromeBitmapRowsArePaddedTo16Bits) {
  // 10 pixels wide: two bytes per row; a clear bit is black.
  const unsigned char bits[] = {0b01111111, 0b10111111, 0xFF, 0xFF};
  // The highest bit is the leftmost pixel: the clear bit of the second byte is pixel 8 + 1 = 9.
  // Row 1 starts at the third byte.
  Bitmap* bm = create_bitmap(10, 2, 1, bits);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->pixel(0, 0), kBlack);
  EXPECT_EQ(bm->pixel(1, 0), kWhite);
  EXPECT_EQ(bm->pixel(9, 0), kBlack);
  EXPECT_EQ(bm->pixel(0, 1), kWhite);
  EXPECT_TRUE(delete_object(bm));
  EXPECT_EQ(create_bitmap(0, 2, 1, nullptr), nullptr);
}

TEST(DeviceContext, FaultPointsMakeObjectCreationFail) {
  DcPtr screen(DeviceContext::create_image(4, 4));
  // The variable belongs to the whole process, so it must be unset before the test ends or later
  // tests would fail too. The checks between are EXPECTs, which do not return early.
  setenv("COBPLAT_FAULT", "gdi_bitmap,gdi_memory_dc,gdi_bit_blt", 1);
  EXPECT_EQ(create_compatible_bitmap(screen.get(), 2, 2), nullptr);
  EXPECT_EQ(DeviceContext::create_memory(screen.get()), nullptr);
  EXPECT_FALSE(screen->bit_blt({0, 0}, {1, 1}, screen.get(), {1, 1}));
  unsetenv("COBPLAT_FAULT");
}

TEST(DeviceContext, ShapesAndTextPutInkWhereExpected) {
  DcPtr dc(DeviceContext::create_image(60, 40));
  dc->select(stock_black_brush());
  dc->rectangle({0, 0, 10, 10});
  EXPECT_EQ(dc->pixel({5, 5}), kBlack);
  EXPECT_EQ(dc->pixel({10, 5}), kWhite);
  dc->select(stock_null_brush());
  dc->ellipse({20, 0, 40, 20});  // outline only
  EXPECT_EQ(dc->pixel({30, 0}), kBlack);
  EXPECT_EQ(dc->pixel({30, 10}), kWhite);
  dc->select(stock_black_brush());
  Point tri[] = {{45, 0}, {59, 0}, {45, 14}};
  // The slanted side runs where x + y = 59: (47, 2) adds up to 49 and is inside, (58, 13) to 71
  // and is outside.
  dc->polygon(tri, 3);
  EXPECT_EQ(dc->pixel({47, 2}), kBlack);
  EXPECT_EQ(dc->pixel({58, 13}), kWhite);
  // Without a background, the ink counted below comes from the glyphs. Only a minimum is asked
  // for, as the exact pixels depend on the installed font.
  dc->set_background_opaque(false);
  dc->text_out({0, 20}, "Hg");
  int ink = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 0; x < 30; ++x) ink += dc->pixel({x, y}) != kWhite;
  EXPECT_GT(ink, 20);
  Extent e = dc->text_extent("Hg");
  EXPECT_GT(e.cx, 5);
  EXPECT_GT(e.cy, 10);
}

// A noncharacter (U+FFFF, a national item's HIGH-VALUES) in UTF-8 text is
// measured and drawn as the replacement character, and the text around it
// as it is: cairo refuses the whole of a text that holds one.
TEST(DeviceContext, NoncharactersInUtf8TextAreMeasuredAndDrawn) {
  DcPtr dc(DeviceContext::create_image(200, 40));
  dc->set_background_opaque(false);
  const std::string with = "H\xEF\xBF\xBF\xEF\xB7\x90H";  // H U+FFFF U+FDD0 H
  // Wider than the two letters alone, so the noncharacters take up room instead of being dropped.
  EXPECT_GT(dc->text_extent(with).cx, dc->text_extent("HH").cx);
  EXPECT_TRUE(dc->text_out({0, 0}, with));
  const int32_t right = dc->text_extent(with).cx;
  int ink = 0;
  // Looks only at the last eight columns of the measured width, so drawing that stopped at the
  // noncharacters would leave them blank.
  for (int y = 0; y < 40; ++y)
    for (int x = right - 8; x < right; ++x) ink += dc->pixel({x, y}) != kWhite;
  EXPECT_GT(ink, 5);  // the last H
}

// Text at any escapement a font can carry is drawn, the 32-bit extremes
// included (a damaged metafile can select such a font): the angle is never
// worked out in 32-bit arithmetic, whose negation of the smallest overflows.
TEST(DeviceContext, TextAtTheExtremeEscapementsIsDrawn) {
  for (int32_t escapement : {INT32_MIN, INT32_MAX, -900, 900}) {
    DcPtr dc(DeviceContext::create_image(60, 60));
    Font::Description d;
    d.height = 20;
    d.escapement = escapement;
    Font* font = create_font(d);
    ASSERT_NE(font, nullptr);
    dc->select(font);
    dc->set_background_opaque(false);
    EXPECT_TRUE(dc->text_out({30, 30}, "Hg")) << escapement;
    // Lets go of the font so that it can be deleted while the context still exists.
    dc->select(stock_system_font());
    delete_object(font);
  }
}

TEST(Metafile, RecordsAndPlaysBackScaled) {
  DcPtr screen(DeviceContext::create_image(40, 40));
  DeviceContext* rec = create_metafile_context(screen.get(), 10, 10);
  ASSERT_NE(rec, nullptr);
  rec->fill_rect({0, 0, 5, 5}, stock_black_brush());
  // Closing turns the recording context into a metafile that the test owns and deletes; the
  // context itself is not destroyed separately.
  Metafile* mf = close_metafile_context(rec);
  ASSERT_NE(mf, nullptr);
  // A 10 by 10 recording played into 20 by 20 doubles the square to pixels 20 to 29, so row 30 is
  // empty.
  ASSERT_TRUE(mf->play(screen.get(), {20, 20, 40, 40}));  // twice the size
  EXPECT_EQ(row(*screen, 21, 18, 32), "..##########..");
  EXPECT_EQ(row(*screen, 30, 18, 32), "..............");
  delete mf;
}

TEST(DeviceContext, PdfAndPngOutput) {
  auto dir = std::filesystem::temp_directory_path();
  std::string pdf = (dir / "gdi_test.pdf").string();
  {
    // The inner block destroys the context before the file is read, so that the finished PDF is on
    // disk by then.
    DcPtr dc(DeviceContext::create_pdf(pdf, 850, 1100, 100));
    ASSERT_NE(dc, nullptr);
    dc->start_page();
    dc->fill_rect({100, 100, 200, 200}, stock_black_brush());
    dc->text_out({100, 300}, "page one");
    EXPECT_TRUE(dc->end_page());
  }
  std::ifstream in(pdf);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  std::filesystem::remove(pdf);
  std::string png = (dir / "gdi_test.png").string();
  DcPtr img(DeviceContext::create_image(4, 4));
  EXPECT_TRUE(img->save_png(png));
  // A PNG signature alone takes eight bytes, so the file must hold more than that.
  EXPECT_GT(std::filesystem::file_size(png), 8u);
  std::filesystem::remove(png);
}

}  // namespace
}  // namespace platform::gdi
