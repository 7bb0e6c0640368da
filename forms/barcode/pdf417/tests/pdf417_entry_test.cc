// PDF417 symbols drawn through F2DPDF417CodeDraw(Ex): read back by ZXing at
// every rotation, their fit in the rectangle, and the failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;

// Draws `data` on a fresh 1200 x 1200 page and returns the bytes ZXing decodes from the saved PNG,
// so callers compare the result with their input. `name` becomes the file name and must differ per
// symbol, or a later image replaces an earlier one.
std::string pdf417_draw_and_read(const std::string& data, Pdf417Options o, const std::string& name) {
  auto page = testing::white_page(1200, 1200);
  BarCodeRect r{40, 40, 1160, 1160};
  uint16_t e = 0xFFFF;
  // The length is passed explicitly because the strlen in F2DPDF417CodeDraw would end the data at
  // the first zero byte, which all_bytes puts at the front.
  EXPECT_EQ(F2DPDF417CodeDrawEx(page.get(), &r, data.data(), uint32_t(data.size()), &o, &e), 1)
      << name << " error " << e;
  EXPECT_EQ(e, 0xFFFF) << "the error word is left alone on success";
  std::string path = testing::output_path(name + ".png");
  page->save_png(path);
  return testing::zxing_bytes(path, "PDF417");
}

std::string all_bytes() {
  std::string s;
  for (int c = 0; c < 256; ++c) s.push_back(char(c));
  return s;
}

// The digit cases sit on the thresholds in CompactPdf417: before a letter, 13 digits stay text and
// 14 go numeric. After three high bytes the mode is byte, so a closing run of 8 goes numeric. Six
// bytes take latch 924 and five codewords; nine take 901, five codewords and three single bytes. A
// lone high byte between text uses shift 913 and keeps the submode.
TEST(Pdf417Readers, EveryCompactionAtEveryRotation) {
  struct Case { std::string data, name; int32_t columns = 0, rows = 0; } cases[] = {
      {"ABC", "abc-upper"},
      {"Hello, World! abc DEF; <tag> [x] {y} ~ 12:30 #4 $5 a_b", "submodes"},
      {"aBcDEFgh;i;<>@j", "shifts-latches"},
      {"AB\x80" "CDEFG\xff" "hijkl", "byte-shift"},
      {"\x80\x81\x82\x83\x84\x85", "bytes-six"},
      {"\x80\x81\x82\x83\x84\x85\x86\x87\x88", "bytes-nine"},
      {"1234567890123A", "digits-13-letter"},
      {"12345678901234A", "digits-14-letter"},
      {"XY1234567", "digits-7-end"},
      {"\xe0\xe1\xe2" "12345678", "digits-8-end"},
      {std::string(200, '9') + "x", "digits-long"},
      {all_bytes(), "all-bytes"},
      {"given rows and columns 0123456789", "given", 6, 10},
      {"only columns", "given-columns", 3, 0},
      {"only rows here", "given-rows", 0, 12},
  };
  for (const auto& c : cases)
    for (int32_t rotation : {0, 90, 180, 270}) {
      Pdf417Options o{};
      o.flags = kPdf417ModuleWidth | kPdf417RowHeight | kPdf417Rotation;
      o.module_width = 2;
      o.row_height = 6;
      o.rotation = rotation;
      o.columns = c.columns;
      o.rows = c.rows;
      // A zero in the table means not given. Its flag must stay off, since read_options refuses a
      // flagged 0 with error 16.
      if (c.columns) o.flags |= kPdf417Columns;
      if (c.rows) o.flags |= kPdf417Rows;
      std::string name = "pdf417-" + c.name + "-" + std::to_string(rotation);
      EXPECT_EQ(pdf417_draw_and_read(c.data, o, name), c.data) << name;
    }
}

// Each round adds 16 text characters, 7 high bytes and 15 digits, so the mode changes at every
// piece; 15 digits before text reach the limit of 14 for numeric. After 26 rounds (988 bytes) one
// more text piece gives 1004, cut to 1000.
TEST(Pdf417Readers, MixedThousandBytes) {
  std::string data;
  for (int i = 0; data.size() < 1000; ++i)
    data += i % 3 == 0 ? "Text and Words, " : i % 3 == 1 ? "\x90\xa0\xb0\xc0\xd0\xe0\xf0" : "123456789012345";
  data.resize(1000);
  Pdf417Options o{};
  o.flags = kPdf417ModuleWidth | kPdf417RowHeight;
  o.module_width = 1;
  o.row_height = 4;
  EXPECT_EQ(pdf417_draw_and_read(data, o, "pdf417-mixed-1000"), data);
}

// The symbol ABC (1 column, 11 rows) in a 400 x 300 rectangle at (10, 10).
TEST(Pdf417Fit, OccupiedAreaAndQuietZone) {
  // ABC makes three halves and a pad, so 2 codewords and the descriptor. Level 2 adds 8: total 11,
  // hence 1 column, 11 rows and 17 + 69 = 86 modules.
  struct Case { uint32_t flags; int32_t rotation; BarCodeRect want; } cases[] = {
      // m = 400 / 88 = 4, h = (300 - 16) / 11 = 25, symbol 344 x 275 at (38, 22).
      {0, 0, {30, 14, 390, 305}},
      // m = 400 / 86 = 4, h = 300 / 11 = 27: the symbol's own rectangle.
      {kPdf417OuterQuiet, 0, {38, 11, 382, 308}},
      // Anchored: the quiet zone at the rectangle's top-left, or at its
      // bottom-right when turned by 180 degrees.
      {kPdf417Anchor, 0, {10, 10, 370, 301}},
      {kPdf417Anchor | kPdf417Rotation, 180, {50, 19, 410, 310}},
  };
  for (const auto& c : cases) {
    auto page = testing::white_page(430, 330);
    // On a black page, white pixels can only come from the draw call.
    page->fill_rect({0, 0, 430, 330}, gdi::stock_black_brush());
    BarCodeRect r{10, 10, 410, 310};
    Pdf417Options o{};
    o.flags = c.flags;
    o.rotation = c.rotation;
    uint16_t e = 0;
    ASSERT_EQ(F2DPDF417CodeDraw(page.get(), &r, "ABC", &o, &e), 1) << e;
    // `r` now holds the occupied area, no longer the rectangle passed in.
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
    int32_t quiet = (c.flags & kPdf417OuterQuiet) ? 8 : 0;
    // White is painted over the whole occupied area, and 2 modules beyond
    // it with the outside quiet zone.
    EXPECT_EQ(page->pixel({r.left - quiet, r.top - quiet}), gdi::kWhite);
    EXPECT_EQ(page->pixel({r.right - 1 + quiet, r.bottom - 1 + quiet}), gdi::kWhite);
    // One pixel further out must still be black, which catches white painted too wide.
    EXPECT_NE(page->pixel({r.left - quiet - 1, r.top - quiet - 1}), gdi::kWhite);
  }
}

TEST(Pdf417Fit, ModuleWidthFromTheRectangle) {
  // The 78 bytes form 13 groups of six: 65 codewords, the latch and the descriptor.
  std::string data(78, '\x80');  // 67 codewords: level 3, total 83, 4 columns
  auto page = testing::white_page(400, 400);
  BarCodeRect r{0, 0, 200, 400};
  uint16_t e = 0;
  ASSERT_EQ(F2DPDF417CodeDrawEx(page.get(), &r, data.data(), 78, nullptr, &e), 1) << e;
  EXPECT_EQ(r.right - r.left, 137 + 4);  // 200 / 139 = 1 module, 2 on each side
  // 130 / 139 gives module width 0, which `fit` refuses.
  BarCodeRect narrow{0, 0, 130, 400};
  EXPECT_EQ(F2DPDF417CodeDrawEx(page.get(), &narrow, data.data(), 78, nullptr, &e), 0);
  EXPECT_EQ(e, kErr2DParameter);
}

TEST(Pdf417Failures, CodesRectangleAndMappingKept) {
  auto page = testing::white_page(600, 600);
  page->set_map_mode(gdi::MapMode::kAnisotropic);
  page->set_window_extent({1000, 1000});
  page->set_viewport_extent({500, 500});
  page->set_window_origin({7, 9});
  // 183 groups of six and 2 bytes need 917 codewords after the descriptor and latch: 919 exceeds
  // 864, so CompactBytes refuses before writing any of them.
  std::string big(1100, '\x80');
  // `a` serves as module width, row height and columns, `b` as rows; the flags decide which are
  // read. 30 x 31 = 930 breaks the 928 limit in read_options (16), while 1 x 3 passes there and is
  // too small in FinishPdf417 (17).
  struct Case { uint32_t flags; int32_t a, b; const std::string* data; uint16_t error; } cases[] = {
      {kPdf417ModuleWidth, 0, 0, nullptr, 16},
      {kPdf417RowHeight, 0, 0, nullptr, 16},
      {kPdf417Columns, 31, 0, nullptr, 16},
      {kPdf417Columns, 0, 0, nullptr, 16},
      {kPdf417Rows, 0, 2, nullptr, 16},
      {kPdf417Rows, 0, 91, nullptr, 16},
      {kPdf417Rows | kPdf417Columns, 30, 31, nullptr, 16},
      {kPdf417Rows | kPdf417Columns, 1, 3, nullptr, 17},
      {0, 0, 0, &big, 16},
  };
  const std::string text = "some text for the failing cases";
  for (const auto& c : cases) {
    Pdf417Options o{};
    o.flags = c.flags;
    o.module_width = o.row_height = c.a;
    o.columns = c.a;
    o.rows = c.b;
    const std::string& data = c.data ? *c.data : text;
    BarCodeRect r{0, 0, 1000, 1000};
    uint16_t e = 0;
    EXPECT_EQ(F2DPDF417CodeDrawEx(page.get(), &r, data.data(), uint32_t(data.size()), &o, &e), 0);
    EXPECT_EQ(e, c.error) << c.flags << " " << c.a << " " << c.b;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1000);
    EXPECT_EQ(r.bottom, 1000);
    // The mapping must survive a failed call, since the caller goes on drawing with it.
    EXPECT_EQ(page->map_mode(), gdi::MapMode::kAnisotropic);
    EXPECT_EQ(page->mapping().window_extent().cx, 1000);
    EXPECT_EQ(page->mapping().window_origin().x, 7);
  }
  // Rows 4 x columns 5 cannot hold 31 codewords (23 before error correction).
  Pdf417Options o{kPdf417Rows | kPdf417Columns, 0, 0, 0, 5, 4};
  std::string thirty(25, '\x81');  // 901, 20 and 1 after the descriptor
  BarCodeRect r{0, 0, 1000, 1000};
  uint16_t e = 0;
  EXPECT_EQ(F2DPDF417CodeDrawEx(page.get(), &r, thirty.data(), 25, &o, &e), 0);
  EXPECT_EQ(e, kErrLayout);
  // Null arguments and an empty length.
  uint16_t n = 0;
  EXPECT_EQ(F2DPDF417CodeDraw(nullptr, &r, "A", nullptr, &n), 0);
  EXPECT_EQ(n, 16);
  // Reset before each call so that the 16 from the previous one cannot satisfy the check.
  n = 0;
  EXPECT_EQ(F2DPDF417CodeDraw(page.get(), nullptr, "A", nullptr, &n), 0);
  EXPECT_EQ(n, 16);
  n = 0;
  // Null data has to be caught before strlen reads it.
  EXPECT_EQ(F2DPDF417CodeDraw(page.get(), &r, nullptr, nullptr, &n), 0);
  EXPECT_EQ(n, 16);
  n = 0;
  EXPECT_EQ(F2DPDF417CodeDrawEx(page.get(), &r, "A", 0, nullptr, &n), 0);
  EXPECT_EQ(n, 16);
}

// The module bitmap, its memory device context or the stretch failing ends
// the call with 1, the rectangle and mapping as they were.
TEST(Pdf417Failures, DrawingResourcesRefused) {
  // One page serves all three faults. The quiet zone is filled before paint_symbol runs, so a
  // failed call can leave white on the page; only the rectangle and mapping are checked.
  auto page = testing::white_page(400, 400);
  for (const char* fault : {"gdi_bitmap", "gdi_memory_dc", "gdi_bit_blt"}) {
    setenv("COBPLAT_FAULT", fault, 1);
    BarCodeRect r{0, 0, 400, 400};
    uint16_t e = 0;
    EXPECT_EQ(F2DPDF417CodeDraw(page.get(), &r, "ABC", nullptr, &e), 0) << fault;
    unsetenv("COBPLAT_FAULT");
    EXPECT_EQ(e, kErrMemory) << fault;
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(page->map_mode(), gdi::MapMode::kText);
  }
}

}  // namespace
}  // namespace barsymbols
