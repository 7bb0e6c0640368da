/*
 * Checks the helpers on small tables and boxes first, then draws whole symbols on white in-memory
 * pages and reads the result back as runs of pixels. The drawing tests share a fixture that lays
 * out one symbol for a given rotation; a test adjusts that layout or its flags before it draws.
 * Text blocks and clipping are tested on layouts of their own.
 */
#include "forms/barcode/frame/linear_drawing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <numeric>

#include "forms/barcode/tests/test_support.h"
#include "forms/barcode/text/text_font.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::runs_along_column;
using testing::runs_along_row;
using testing::white_page;

TEST(LinearHelpers, PatternsElementsAndWidths) {
  const PatternEntry table[] = {{'A', {0b10100000}}, {'B', {0b01000000}}, {0, {}}};
  uint32_t out[6] = {9, 9, 9, 9, 9, 9};
  // Elements are read from the pattern's top bit down, so 0b10100000 gives 1, 0, 1, written here
  // two slots apart.
  EXPECT_EQ(PatternToElements('A', out, 3, table, 2), 0);
  EXPECT_EQ(out[0], 1u);
  EXPECT_EQ(out[1], 9u);  // the stride skips it
  EXPECT_EQ(out[2], 0u);
  EXPECT_EQ(out[4], 1u);
  // Code 0 marks the end of a table, so looking it up has an error of its own, apart from the 258
  // of a code that is not listed.
  EXPECT_EQ(PatternToElements(0, out, 3, table, 1), 257);
  EXPECT_EQ(PatternToElements('C', out, 3, table, 1), 258);
  EXPECT_EQ(IsEncodable("ABBA", 4, table), 1);
  EXPECT_EQ(IsEncodable("AC", 2, table), 0);
  const PatternEntry high[] = {{0xC1, {0}}, {0, {}}};
  // As a signed char 0xC1 is -63, which does not equal the 193 in the table.
  EXPECT_EQ(IsEncodable("\xC1", 1, high), 0);  // bytes compare signed
  const uint32_t elements[] = {0, 1, 2, 7};
  // The narrow element takes 2, the wide one 2 * 3 = 6 by the ratio 1:3, the gap 5 and the 7
  // nothing: 13.
  EXPECT_EQ(SumElementWidths(elements, 4, 2, 0x0103, 5), 13);
}

// A table's byte index answers every lookup as scanning the table does: the
// first entry of a repeated code, nothing for 0, high bytes or codes beyond
// a byte.
TEST(LinearHelpers, IndexAnswersAsTheTable) {
  // 0x141 has the low byte of 'A' (0x41), so an index that cut codes to a byte would mix the two
  // up. The second 'A' has a different pattern, which shows if the later entry wins.
  const PatternEntry table[] = {{'A', {0b10100000}}, {'B', {0b01000000}}, {'A', {0b11100000}},
                                {0xC1, {0b11100000}}, {0x141, {0b11100000}}, {0, {}}};
  PatternIndex index(table);
  for (uint32_t c : {0u, uint32_t('A'), uint32_t('B'), uint32_t('C'), 0xC1u, 0x141u}) {
    uint32_t scanned[3] = {9, 9, 9}, indexed[3] = {9, 9, 9};
    EXPECT_EQ(PatternToElements(c, indexed, 3, index, 1),
              PatternToElements(c, scanned, 3, table, 1))
        << c;
    // Compared after failed lookups too: the index must leave the output array just as the scan
    // does.
    EXPECT_EQ(std::memcmp(indexed, scanned, sizeof scanned), 0) << c;
  }
  for (const char* data : {"ABBA", "AC", "\xC1", "A\x81", ""})
    EXPECT_EQ(IsEncodable(data, int32_t(std::strlen(data)), index),
              IsEncodable(data, int32_t(std::strlen(data)), table))
        << data;
}

TEST(LinearHelpers, ElementRectByRotation) {
  ElementBox bound{10, 20, 109, 59}, out{};
  // Edges are inclusive, so an element 4 wide at offset 3 covers 13 to 16. The offset counts from
  // the left at 0, from the top at 90, from the right at 180 (109 - 3 = 106) and from the bottom
  // at 270 (59 - 3 = 56).
  struct Case { int32_t rotation; int flag; ElementBox want; } cases[] = {
      {0, 1, {13, 20, 16, 59}},
      {90, 1, {10, 23, 109, 26}},
      {180, 1, {103, 20, 106, 59}},
      {270, 1, {10, 53, 109, 56}},
      {0, 0, {14, 21, 17, 58}},  // bound shrunk by one first
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ElementRect(&out, bound, c.rotation, 3, 4, c.flag), 1);
    EXPECT_EQ(std::memcmp(&out, &c.want, sizeof out), 0) << c.rotation << " flag " << c.flag;
  }
  // An angle that is not a quarter turn is refused.
  EXPECT_EQ(ElementRect(&out, bound, 45, 3, 4, 1), 0);
}

TEST(LinearHelpers, WrappingSwappingAndRotations) {
  // Wrapping works in place, so the buffer needs room for two more characters and the NUL: 6 of
  // the 8 bytes here.
  char text[8] = "123";
  EXPECT_EQ(WrapStartStop(text, 3, '*'), 1);
  EXPECT_STREQ(text, "*123*");
  EXPECT_EQ(WrapStartStop(text, 5, 0), 0);
  char t2[] = "a\\b~";
  SwapBackslashTilde(t2, GlyphDirection::kToAlternative);
  // The literal is split because \x80b would be read as one longer hex escape.
  EXPECT_STREQ(t2, "a\x80" "b\x81");
  SwapBackslashTilde(t2, GlyphDirection::kBack);
  EXPECT_STREQ(t2, "a\\b~");
  struct Case { int32_t in, out; } cases[] = {{450, 90}, {-90, 270}, {100, 90}, {0, 0},
                                              {359, 270}, {-1, 270}, {720, 0}};
  for (const auto& c : cases) EXPECT_EQ(ReduceRotation(c.in), c.out) << c.in;
}

// A small symbol: 7 runs, 40 device units long, bars 30 high, centred text.
struct Fixture {
  BarRunList runs{2, 1, 3, 2, 1, 1, 4};
  SymbolLayout layout;
  char text_buffer[8] = "AB";
  TextLine text;
  Fixture(int32_t rotation, uint32_t flags) {
    // The runs add up to 14, and a quiet zone of 8 at each end makes 30.
    int32_t length = std::accumulate(runs.begin(), runs.end(), 0) + 2 * 8;  // quiet zones 8
    layout.rotation = rotation;
    layout.module_width = 1;
    layout.text_gap = 2;
    layout.text_cell_width = 8;
    layout.text_pitch_gap = 1;
    // The 2 added is the text gap, so the line height covers the gap as well as the glyphs.
    layout.text_line_height = TextHeightForWidth(8) + 2;
    layout.origin_x = 10;
    layout.origin_y = 10;
    bool across = rotation == 90 || rotation == 270;
    int32_t thick = 30 + layout.text_line_height;
    layout.symbol_width = across ? thick : length;
    layout.symbol_height = across ? length : thick;
    layout.bars_width = across ? 30 : length - 16;
    layout.bars_height = across ? length - 16 : 30;
    // The text lies left of the bars at 90 and above them at 180, which pushes the bars away from
    // the origin; at 0 and 270 it follows them and the offset stays 0.
    layout.bars_offset_x = across ? (rotation == 90 ? layout.text_line_height : 0) : 8;
    layout.bars_offset_y = across ? 8 : (rotation == 180 ? layout.text_line_height : 0);
    text.flags = flags;
    // Points into this object, so a copied Fixture would still refer to the buffer of its source.
    text.text = text_buffer;
    text.length = 2;
  }
};

TEST(DrawLinearSymbol, BarsMeasuredFromPixelsMatchTheRunsInBothModes) {
  for (uint32_t mode_flag : {0u, uint32_t(kFlagFillRectangles)}) {
    for (int32_t rotation : {0, 90, 180, 270}) {
      Fixture f(rotation, mode_flag);
      auto page = white_page(100, 100);
      uint16_t error = 0;
      ASSERT_EQ(DrawLinearSymbol(page.get(), f.runs, f.layout, f.text, &f.text.flags, &error), 1);
      bool across = rotation == 90 || rotation == 270;
      // The scan goes through the middle of the bars, clear of the text, along a row or, at 90 and
      // 270, down a column.
      int32_t mid_x = f.layout.origin_x + f.layout.bars_offset_x + f.layout.bars_width / 2;
      int32_t mid_y = f.layout.origin_y + f.layout.bars_offset_y + f.layout.bars_height / 2;
      EXPECT_EQ(across ? runs_along_column(*page, mid_x) : runs_along_row(*page, mid_y), f.runs)
          << "rotation " << rotation << " flags " << mode_flag;
    }
  }
}

TEST(DrawLinearSymbol, TextBearerFrameAndOffscreen) {
  // Golden image: bearer frame of 3, text below, drawn offscreen.
  Fixture f(0, kFlagOffscreen);
  f.layout.bearer_thickness = 3;
  // One band of 3 above the bars and one below; the offset on the next line makes room for the
  // upper one.
  f.layout.symbol_height += 6;
  f.layout.bars_offset_y = 3;
  auto page = white_page(70, 70);
  // The symbol's background must be painted white.
  page->fill_rect({10, 10, 10 + f.layout.symbol_width, 10 + f.layout.symbol_height},
                  gdi::stock_black_brush());
  uint16_t error = 0;
  ASSERT_EQ(DrawLinearSymbol(page.get(), f.runs, f.layout, f.text, &f.text.flags, &error), 1);
  // Bands of 3 above and below the bars, and at both ends of the symbol area.
  std::vector<int32_t> column = runs_along_column(*page, 10 + 8 + 2);  // then the text
  ASSERT_GE(column.size(), 3u);
  EXPECT_EQ(std::vector<int32_t>(column.begin(), column.begin() + 3),
            (std::vector<int32_t>{3, 30, 3}));
  // The end bands lie inside the quiet zones: of each 8, 3 are black and 5 stay white.
  EXPECT_EQ(runs_along_row(*page, 10 + 20), (std::vector<int32_t>{3, 5, 2, 1, 3, 2, 1, 1, 4, 5, 3}));
  EXPECT_EQ(testing::compare_with_golden(*page, "linear_layout.png"), "");

  // Without text: the area under the bars stays white.
  Fixture g(0, kFlagNoText);
  auto plain = white_page(70, 70);
  ASSERT_EQ(DrawLinearSymbol(plain.get(), g.runs, g.layout, g.text, &g.text.flags, &error), 1);
  // The bottom edge is exclusive: the bars fill rows 10 to 39.
  EXPECT_EQ(testing::ink_box(*plain).bottom, 10 + 30);
  EXPECT_EQ(std::string(g.text_buffer), "AB");
}

TEST(DrawLinearSymbol, OffscreenFailureLeavesTheDeviceUntouched) {
  for (const char* fault : {"gdi_bitmap", "gdi_memory_dc", "gdi_bit_blt"}) {
    Fixture f(0, kFlagOffscreen);
    auto page = white_page(70, 70);
    setenv("COBPLAT_FAULT", fault, 1);
    uint16_t error = 0;
    // EXPECT rather than ASSERT, since an early return would skip unsetenv and leave the fault on
    // for later tests.
    EXPECT_EQ(DrawLinearSymbol(page.get(), f.runs, f.layout, f.text, &f.text.flags, &error), 0);
    unsetenv("COBPLAT_FAULT");
    EXPECT_EQ(error, std::string(fault) == "gdi_bitmap" ? kErrLayout : kErr2DParameter) << fault;
    EXPECT_TRUE(testing::ink_box(*page).empty()) << fault;
  }
}

TEST(DrawLinearSymbol, AltGlyphFlagSwapsOnlyWhileDrawing) {
  Fixture f(0, kFlagAltGlyphs);
  std::strcpy(f.text_buffer, "\\~");
  auto page = white_page(70, 70);
  uint16_t error = 0;
  ASSERT_EQ(DrawLinearSymbol(page.get(), f.runs, f.layout, f.text, &f.text.flags, &error), 1);
  // The swap works in place, so the text must have been swapped back by the time the call returns.
  EXPECT_STREQ(f.text_buffer, "\\~");
  f.text.text[0] = 0x01;  // no glyph
  EXPECT_EQ(DrawLinearSymbol(page.get(), f.runs, f.layout, f.text, &f.text.flags, &error), 0);
  EXPECT_EQ(error, kErrCharacter);
}

TEST(PlaceTextBlock, LinesStepByLineHeightAndSpacing) {
  SymbolLayout l;
  l.text_cell_width = 6;
  l.text_pitch_gap = 1;
  char one[] = "11", two[] = "22";
  TextBlock block;
  block.line_count = 2;
  block.first_x = 5;
  block.first_y = 5;
  block.line_height = 9;
  block.line_spacing = 3;
  block.line_lengths[0] = block.line_lengths[1] = 2;
  block.lines[0] = one;
  block.lines[1] = two;
  auto page = white_page(60, 60);
  uint16_t error = 0;
  ASSERT_EQ(PlaceTextBlock(page.get(), l, block, FillMode::kRectangles, &error), 1);
  gdi::Rect box = testing::ink_box(*page);
  // Lines start 9 + 3 = 12 apart, so the second one has rows 17 to 25: ink must go below 17 and
  // end by 26.
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 5 + 12 + 9);
  EXPECT_GT(box.bottom, 5 + 12);  // the second line starts 12 lower
  // A null line within line_count fails as a character error.
  block.lines[1] = nullptr;
  EXPECT_EQ(PlaceTextBlock(page.get(), l, block, FillMode::kLines, &error), 0);
  EXPECT_EQ(error, kErrCharacter);
  // lines[1] is still null here: with this flag the call succeeds without needing the lines.
  block.flags = kFlagNoText;
  EXPECT_EQ(PlaceTextBlock(page.get(), l, block, FillMode::kLines, &error), 1);
}

TEST(ClipToRequest, ClipsToTheRequestAndRestores) {
  auto page = white_page(40, 10);
  ClipState s{10, 0, 10, 10, 5, 0, 25, 10, 0, 0};
  SavedClip saved = ClipToRequest(page.get(), s);
  // Null stands for a page that had no clip region before.
  EXPECT_EQ(saved, nullptr);
  page->fill_rect({0, 0, 40, 1}, gdi::stock_black_brush());
  EXPECT_EQ(runs_along_row(*page, 0), (std::vector<int32_t>{10}));
  RestoreClip(page.get(), std::move(saved));
  gdi::Region probe(gdi::Rect{});
  // Restoring null must remove the clip altogether, and get_clip_region then answers 0.
  EXPECT_EQ(page->get_clip_region(&probe), 0);
  // Quiet zones outside the rectangle: widened toward the drawn left edge.
  s.flags = kFlagBarsOnly;
  saved = ClipToRequest(page.get(), s);
  page->fill_rect({0, 1, 40, 2}, gdi::stock_black_brush());
  // The clip now runs from the drawn left edge at 5 to the request's right edge at 20, 15 pixels;
  // the right side is not widened, although the drawn area goes on beyond it.
  EXPECT_EQ(runs_along_row(*page, 1), (std::vector<int32_t>{15}));
  RestoreClip(page.get(), std::move(saved));
}

}  // namespace
}  // namespace barsymbols
