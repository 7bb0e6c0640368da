// Line arithmetic over a cycle of unequal lines (1,200, 600, 900, 1,200:
// tops 0, 1,200, 1,800, 2,700, cycle 3,900), and the number and position
// tables of the common checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/engine/records/line_table.h"
#include "forms/engine/records/number_text.h"
#include "forms/engine/records/position_tables.h"

namespace formengine {
namespace {

constexpr int32_t kTops[] = {0, 1200, 1800, 2700, 3900};

// A fixed pitch of 0 leaves the tops in force; any other value tested here takes their place. The
// table points at the caller's tops, so the array must outlive it.
LineTable table(int32_t fixed = 0) {
  LineTable t;
  t.tops = kTops;
  t.count = 4;
  t.fixed_pitch = fixed;
  return t;
}

TEST(LineTable, IndexHeightDotsAndOffsetsThroughCycles) {
  const LineTable t = table();
  struct Index { int64_t a; int32_t line; int32_t height; };
  for (const Index& c : std::initializer_list<Index>{
           {0, 0, 1200}, {1199, 0, 1200}, {1200, 1, 600}, {3899, 3, 1200}, {3900, 4, 1200}, {5100, 5, 600},
           {3900 * 3 + 2000, 14, 900}}) {
    EXPECT_EQ(t.index(c.a), c.line) << c.a;
    EXPECT_EQ(t.height(c.a), c.height) << c.a;
  }
  struct Dots { int64_t a; int32_t n; int64_t dots; };
  for (const Dots& c : std::initializer_list<Dots>{
           {0, 0, 0}, {0, 2, 1800}, {0, 4, 3900},
           {1800, 3, 900 + 1200 + 1200},  // lines 2, 3 and line 0 of the next cycle
           {0, 9, 2 * 3900 + 1200}}) {
    EXPECT_EQ(t.dots(c.a, c.n), c.dots) << c.a << " " << c.n;
  }
  struct Offset { int64_t a; int32_t n; int64_t offset; };
  // Unlike dots(), a move down leaves out the line at the position and counts the one it reaches:
  // from 0, one line down is 600, not 1,200. A move up counts the line at the position first, so
  // from 1,200 one line up is -600.
  for (const Offset& c : std::initializer_list<Offset>{
           {0, 1, 600}, {0, 5, 600 + 900 + 1200 + 1200 + 600},
           {1200, -1, -600}, {1200, -6, -(1800 + 3900)},  // more than a cycle up
           {3900 * 2, -9, -(3900 * 2 + 1200)}}) {
    EXPECT_EQ(t.offset(c.a, c.n), c.offset) << c.a << " " << c.n;
  }
}

// The line of every position of a cycle and past it, for tables with
// lines of no height among others, against a walk of the tops: the last
// top at or above the position.
TEST(LineTable, IndexIsTheLastTopAtOrAboveThePosition) {
  const std::vector<std::vector<int32_t>> tables = {
      {0, 1200, 1800, 2700, 3900}, {0, 0, 1200}, {0, 600, 600, 600, 1800, 2400}, {0, 100},
      {0, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000, 3300, 3600, 3900, 4200, 4500, 4800}};
  for (const std::vector<int32_t>& tops : tables) {
    LineTable t;
    t.tops = tops.data();
    t.count = static_cast<int32_t>(tops.size()) - 1;
    const int32_t cycle = tops.back();
    for (int64_t a = 0; a <= 2 * cycle + 1; ++a) {
      const int64_t within = a % cycle;
      int32_t line = 0;
      for (int32_t k = 0; k <= t.count; ++k)
        if (tops[static_cast<size_t>(k)] <= (a <= cycle ? a : within)) line = k;
      const int32_t expected = a <= cycle ? line : static_cast<int32_t>(a / cycle) * t.count + line;
      ASSERT_EQ(t.index(a), expected) << "cycle " << cycle << " at " << a;
    }
  }
}

TEST(LineTable, FixedPitchAndGuardLines) {
  const LineTable fixed = table(900);
  EXPECT_EQ(fixed.dots(1800, 3), 2700);
  EXPECT_EQ(fixed.height(0), 900);
  EXPECT_EQ(table().guard(), 1800) << "a first line of 1,200: two lines";
  constexpr int32_t kNarrow[] = {0, 600, 1200, 1800, 2400};
  LineTable narrow = table();
  narrow.tops = kNarrow;
  // Both tables give 1,800 by different counts: top 2 of the first table, top 3 of this one.
  EXPECT_EQ(narrow.guard(), 1800) << "a first line of 600: three lines";
  constexpr int32_t kEmptyFirst[] = {0, 0, 1200};
  LineTable empty = table();
  empty.tops = kEmptyFirst;
  // The count must shrink with the tops, which have only three entries here. index() still takes a
  // table whose first line has no height, but usable() refuses it.
  empty.count = 2;
  EXPECT_FALSE(empty.usable());
  EXPECT_TRUE(table().usable());
}

TEST(NumberText, TwelveDigitsToFiveBytesAndBack) {
  struct Case { const char* digits; uint8_t bytes[5]; };
  for (const Case& c : std::initializer_list<Case>{{"000000000000", {0, 0, 0, 0, 0}},
                                                   {"000000000256", {0, 0, 0, 1, 0}},
                                                   {"001000000000", {0x00, 0x3B, 0x9A, 0xCA, 0x00}},
                                                   {"999999999999", {0xE8, 0xD4, 0xA5, 0x0F, 0xFF}}}) {
    ZqErrCtx ctx{};
    // Filled with nines so that a byte left unwritten shows, even where the expected bytes are all
    // zero.
    uint8_t out[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(zqccm214_ntob(&ctx, out, c.digits), 0) << c.digits;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), std::string(reinterpret_cast<const char*>(c.bytes), 5))
        << c.digits;
    // Five bytes can hold more than twelve digits, so the way back gives thirteen, with a leading
    // zero for these values. There is no room for a terminator, hence the explicit length below.
    char text[13];
    binary_to_digits(out, text);
    EXPECT_EQ(std::string(text, 13), std::string("0") + c.digits);
  }
  // A fresh context, so the code checked can only come from the refused letter.
  ZqErrCtx ctx{};
  uint8_t out[5] = {};
  EXPECT_EQ(zqccm214_ntob(&ctx, out, "00000A000000"), -1);
  EXPECT_EQ(ctx.primary.code, result_code("37", 0x2070));
}

TEST(PositionTables, PapersOrientationsLinesAndColumns) {
  struct Paper { uint8_t code; int32_t width, height, portrait, landscape; };
  // Code 0 has no size yet still gets 77 columns. Orientation 3 gives 136 whatever the paper in
  // this list.
  for (const Paper& p : std::initializer_list<Paper>{{3, 84188, 119055, 110, 159}, {4, 59527, 84188, 77, 110},
                                                     {5, 41952, 59527, 52, 77},    {20, 72850, 103181, 95, 136},
                                                     {21, 51590, 72850, 65, 95},   {32, 28346, 41952, 36, 54},
                                                     {33, 61228, 79086, 136, 136}, {6, 29763, 41952, 77, 77},
                                                     {0, 0, 0, 77, 77}}) {
    EXPECT_EQ(paper_size(p.code).width, p.width) << int{p.code};
    EXPECT_EQ(paper_size(p.code).height, p.height) << int{p.code};
    EXPECT_EQ(paper_columns(p.code, 0), p.portrait) << int{p.code};
    EXPECT_EQ(paper_columns(p.code, 1), p.landscape) << int{p.code};
    EXPECT_EQ(paper_columns(p.code, 3), 136);
  }
  EXPECT_EQ(paper_columns(64, 0), 136);
  EXPECT_EQ(paper_size(128).height, 100913);
  // The top bit of a height is not part of its length: the second line advances by 600.
  const int32_t heights[] = {1200, static_cast<int32_t>(0x80000000u | 600), 900};
  EXPECT_EQ(form_line_positions(heights, 3, 0), (std::vector<int32_t>{0, 1200, 1800, 2700}));
  // A nonzero last argument overrides the heights with an even pitch, 7,200 / 8 = 900.
  EXPECT_EQ(form_line_positions(heights, 3, 8), (std::vector<int32_t>{0, 900, 1800, 2700}));
  // Codes 1, 2 and 0 stand for heights of 900, 600 and 1,200.
  const uint8_t codes[] = {1, 2, 0};
  EXPECT_EQ(code_line_positions(codes, 3, 0), (std::vector<int32_t>{0, 900, 1500, 2700}));
  // Without codes the table has 66 lines, and the closing position makes 67 entries.
  EXPECT_EQ(code_line_positions(nullptr, 0, 0).size(), 67u);
  EXPECT_EQ(code_line_positions(nullptr, 0, 6).back(), 66 * 1200);
  // Columns get no closing position: three columns, three entries.
  EXPECT_EQ(column_positions(3, 720), (std::vector<int32_t>{0, 720, 1440}));
  // With bit 0x40 the second argument is the pitch, or 720 if it is 0; without the bit the third
  // argument is used.
  EXPECT_EQ(form_column_pitch(0x40, 0, 600), 720);
  EXPECT_EQ(form_column_pitch(0x40, 1080, 600), 1080);
  EXPECT_EQ(form_column_pitch(0, 1080, 600), 600);
}

}  // namespace
}  // namespace formengine
