/*
 * Checks the text line from cell arithmetic and glyph data up to finished bitmaps. Most tests
 * build a small line and compare its size or pixels with values worked out by hand. The last one
 * draws many lines on a page and compares that with a stored image, so a deliberate change of
 * glyph shapes or scaling needs a new golden file.
 */
#include "forms/barcode/text/text_font.h"

#include <gtest/gtest.h>

#include "forms/barcode/barcode.h"
#include "forms/barcode/text/glyph_font.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::white_page;

// Builders hand over a bitmap the caller must delete; unique_ptr skips this call for the null of a
// failed build.
struct BitmapDeleter {
  void operator()(gdi::Bitmap* b) const { gdi::delete_object(b); }
};
using BitmapPtr = std::unique_ptr<gdi::Bitmap, BitmapDeleter>;

BitmapPtr build(const std::string& text, int font, int32_t cell, int32_t gap, int32_t rotation,
                uint16_t* error) {
  return BitmapPtr(
      BuildTextBitmapFont(text.data(), int32_t(text.size()), font, cell, gap, rotation, error));
}

TEST(TextFont, CellArithmetic) {
  // Heights round up and widths round down, so a width taken from a height never needs more rows
  // than given. For font 0, 10 * 61 / 45 = 13.6 gives 14 rows, and 60 * 45 / 61 = 44.3 gives 44
  // columns.
  struct Case { int font; int32_t width, height; } widths[] = {
      {0, 45, 61}, {0, 10, 14}, {0, 1, 2}, {1, 34, 68}, {1, 10, 20}};
  for (const auto& c : widths) EXPECT_EQ(TextHeightForWidth(c.width, c.font), c.height);
  struct HCase { int font; int32_t height, width; } heights[] = {
      {0, 61, 45}, {0, 60, 44}, {0, 14, 10}, {1, 68, 34}, {1, 67, 33}};
  for (const auto& c : heights) EXPECT_EQ(TextWidthForHeight(c.height, c.font), c.width);
}

TEST(TextFont, FontsHoldTheSameCodesAndFontOneIsNarrower) {
  for (int number : {0, 1}) {
    const GlyphFont& f = *glyph_font(number);
    ASSERT_EQ(f.glyph_count, 160);
    // Strictly ascending codes also rule out duplicates.
    for (int i = 1; i < f.glyph_count; ++i) EXPECT_LT(f.index[i - 1].code, f.index[i].code);
    for (int code : {0x20, 0x7E, 0x80, 0x81, 0xA1, 0xDF}) EXPECT_NE(find_glyph(f, code), nullptr);
    // These are the codes just outside the ranges, next to the end codes checked above.
    for (int code : {0x1F, 0x7F, 0x82, 0xA0, 0xE0}) EXPECT_EQ(find_glyph(f, code), nullptr);
  }
  EXPECT_LT(double(glyph_font(1)->width) / glyph_font(1)->height,
            double(glyph_font(0)->width) / glyph_font(0)->height);
  EXPECT_EQ(glyph_font(2), nullptr);
}

TEST(TextFont, GlyphCodecRoundTripsEveryGlyph) {
  for (int number : {0, 1}) {
    const GlyphFont& f = *glyph_font(number);
    for (int i = 0; i < f.glyph_count; ++i) {
      const GlyphIndexEntry& e = f.index[i];
      GlyphBits bits = decode_glyph(f.data + e.offset, e.length, f.width, f.height);
      std::vector<uint8_t> packed = encode_glyph(bits, f.width, f.height);
      // Comparing packed bytes, not just bitmaps, also shows that the stored data spends no stream
      // byte where a repeat would do.
      EXPECT_EQ(packed, std::vector<uint8_t>(f.data + e.offset, f.data + e.offset + e.length))
          << number << " " << e.code;
    }
  }
  // A repeat needs no stream byte: 2 bytes of 0xAA then 0x00 in a 16x3 glyph
  // (column byte 0 rows 0-2, then column byte 1).
  GlyphBits bits = {0xAA, 0x00, 0xAA, 0x00, 0x00, 0x00};
  // The walk sees AA, AA, 00, 00, 00, 00. Only steps 0 and 2 change the value, so flags 0 and 2
  // are set and the stream is AA, 00.
  std::vector<uint8_t> packed = encode_glyph(bits, 16, 3);
  EXPECT_EQ(packed, (std::vector<uint8_t>{0b10100000, 0xAA, 0x00}));
  EXPECT_EQ(decode_glyph(packed.data(), uint32_t(packed.size()), 16, 3), bits);
}

TEST(TextFont, LineSizeFollowsCellsGapsAndRotation) {
  uint16_t error = 0;
  // Width is count * (cell + gap) - gap, as no gap follows the last cell: 3 * 12 - 2 = 34. With
  // gap 0, font 0 gives 3 * 10 - 1 = 29, and its cell of 9 needs 13 rows. Quarter turns swap the
  // sides.
  struct Case { std::string text; int font; int32_t cell, gap, rotation, w, h; } cases[] = {
      {"123", 0, 10, 2, 0, 34, 14},
      {"123", 0, 10, 0, 0, 29, 13},   // gap 0: cell 9 with gap 1, same pitch
      {"123", 1, 10, 0, 0, 30, 20},   // font 1 keeps a gap of 0
      {"123", 0, 10, 2, 90, 14, 34},
      {"123", 0, 10, 2, 180, 34, 14},
      {"123", 0, 10, 2, 270, 14, 34},
  };
  for (const auto& c : cases) {
    BitmapPtr b = build(c.text, c.font, c.cell, c.gap, c.rotation, &error);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width(), c.w) << c.rotation;
    EXPECT_EQ(b->height(), c.h) << c.rotation;
    EXPECT_EQ(b->bits_per_pixel(), 1);
  }
}

TEST(TextFont, Failures) {
  uint16_t error = 0;
  // The A has a glyph, yet one bad character fails the whole line.
  EXPECT_EQ(build("A\x7F", 0, 10, 2, 0, &error), nullptr);
  EXPECT_EQ(error, kErrCharacter);
  // Cleared before each build so that a code left by the previous failure cannot satisfy the next
  // check.
  error = 0;
  EXPECT_EQ(build("\x0A", 0, 10, 2, 0, &error), nullptr);
  EXPECT_EQ(error, kErrCharacter);
  error = 0;
  EXPECT_EQ(build("", 0, 10, 2, 0, &error), nullptr);  // length -2
  EXPECT_EQ(error, kErrLayout);
}

TEST(TextFont, CellsThatOverlapShowTheInkOfBoth) {
  // A pitch of 7 for cells of 10: the second glyph starts mid-byte, over
  // the first one's last three columns.
  uint16_t error = 0;
  BitmapPtr both = build("W8", 0, 10, -3, 0, &error);
  BitmapPtr w = build("W", 0, 10, -3, 0, &error), eight = build("8", 0, 10, -3, 0, &error);
  ASSERT_NE(both, nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(eight, nullptr);
  // Two pitches of 7 plus the 3 columns by which the last cell exceeds its pitch make 17.
  ASSERT_EQ(both->width(), 17);
  int32_t overlapping = 0;
  for (int32_t y = 0; y < both->height(); ++y)
    for (int32_t x = 0; x < 17; ++x) {
      // The single W is 10 columns wide, so for x from 10 on this needs pixel to return something
      // other than kBlack.
      bool first = w->pixel(x, y) == gdi::kBlack;
      bool second = x >= 7 && eight->pixel(x - 7, y) == gdi::kBlack;
      overlapping += first && second;
      EXPECT_EQ(both->pixel(x, y) == gdi::kBlack, first || second) << x << "," << y;
    }
  // Without shared ink the loop would also pass for code that overwrites instead of merging.
  EXPECT_GT(overlapping, 0);
}

// Counts black pixels, not rows, from row top up to but not including bottom.
int32_t ink_rows_in(const gdi::Bitmap& b, int32_t top, int32_t bottom) {
  int32_t n = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = 0; x < b.width(); ++x) n += b.pixel(x, y) == gdi::kBlack;
  return n;
}

TEST(TextFont, At90DegreesTheFirstCharacterIsAtTheTop) {
  uint16_t error = 0;
  BitmapPtr b = build("W ", 0, 12, 2, 90, &error);
  ASSERT_NE(b, nullptr);
  // The pitch is 14, so after the turn W fills rows 0 to 11 and the space rows 14 to 25. A turn
  // the wrong way would put the ink in the lower range.
  EXPECT_GT(ink_rows_in(*b, 0, 12), 20);
  EXPECT_EQ(ink_rows_in(*b, 14, 26), 0);
}

TEST(TextFont, FitTextToHeightKeepsThePitch) {
  SymbolLayout l;
  l.text_cell_width = 20;
  l.text_pitch_gap = 2;
  l.text_gap = 2;
  l.text_line_height = 30;
  // The gap of 2 leaves 14 rows, and 14 * 45 / 61 gives 10. The pitch of 22 exceeds that, so the
  // cell becomes 10 and the gap 22 - 10 = 12.
  FitTextToHeight(16, &l);  // 14 rows allow cells of 10
  EXPECT_EQ(l.text_cell_width, 10);
  EXPECT_EQ(l.text_pitch_gap, 12);
  EXPECT_EQ(l.text_line_height, 16);
  // Here 98 rows allow 72 columns, more than the pitch of 22.
  FitTextToHeight(100, &l);  // already fits: unchanged
  EXPECT_EQ(l.text_cell_width, 10);
}

// Samples of both fonts at several scales and every rotation, on one page.
TEST(TextFont, GlyphSamplesMatchTheGoldenImage) {
  // The 45-column sample is font 0 at its own size, and being wider than 32 columns it is placed
  // byte by byte; the narrower cells go through the word path of place_glyph.
  struct Sample { std::string text; int font; int32_t cell, gap, rotation, x, y; } samples[] = {
      {"0123456789", 0, 8, 1, 0, 2, 2},
      {"ABCXYZ-$%/+.", 0, 12, 2, 0, 2, 16},
      {"Hello~\\", 0, 20, 2, 0, 2, 36},
      {"\x80\x81 \xB1\xB2\xB3\xDE", 0, 16, 2, 0, 2, 66},
      {"narrow 42", 1, 10, 1, 0, 2, 92},
      {"AB12", 0, 10, 2, 90, 200, 2},
      {"AB12", 0, 10, 2, 180, 222, 2},
      {"AB12", 0, 10, 2, 270, 270, 2},
      {"5", 0, 45, 1, 0, 200, 60},
  };
  auto page = white_page(300, 124);
  for (const auto& s : samples) {
    uint16_t error = 0;
    BitmapPtr b = build(s.text, s.font, s.cell, s.gap, s.rotation, &error);
    ASSERT_NE(b, nullptr) << s.text << " error " << error;
    auto mem = gdi::DeviceContext::create_memory(page.get());
    gdi::Object* old = mem->select(b.get());
    page->bit_blt({s.x, s.y}, {b->width(), b->height()}, mem, {0, 0});
    // The bitmap is deselected before its context is destroyed, and b deletes it only at the end
    // of the pass.
    mem->select(old);
    gdi::DeviceContext::destroy(mem);
  }
  EXPECT_EQ(testing::compare_with_golden(*page, "font_samples.png"), "");
}

}  // namespace
}  // namespace barsymbols
