// The print-control characters of the three areas and repeated-value
// suppression with its bounds.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "forms/engine/records/control_chars.h"
#include "forms/engine/records/repeated_values.h"

namespace formengine {
namespace {

TEST(ControlChars, AreaSizeByFieldFlags) {
  EXPECT_EQ(area_size(kAreaEightFlag), 8);
  EXPECT_EQ(area_size(kAreaShortFlag | kAreaFiveFlag), 5);
  EXPECT_EQ(area_size(kAreaShortFlag | kAreaThreeFlag), 3);
  EXPECT_EQ(area_size(kAreaShortFlag | kAreaEightFlag), 0) << "0x02 with 0x10 is no 8-character area";
  EXPECT_EQ(area_size(0), 0);
  EXPECT_EQ(area_size(kAreaEightFlag | kAreaTableFlag), 0) << "0x04: the record's attribute table gives the marks";
  // The print codes of form definitions: 16, 80, 48, 6, 68, 36.
  for (const auto& [code, size] : {std::pair{16, 0}, {80, 5}, {48, 3}, {6, 0}, {68, 0}, {36, 0}})
    EXPECT_EQ(area_size(static_cast<uint8_t>(code)), size) << code;
}

TEST(ControlChars, MarksOfEachArea) {
  struct Case {
    const char* name;
    int size;
    std::string area;
    FieldMarks marks;
    uint16_t suppression;
  };
  const std::initializer_list<Case> cases = {
      {"8: fill, a blank style takes the form's", 8, "*#    ", {8, '#', 0, 0, 9}, 0},
      {"8: not printed, double line, red", 8, "X =RX  ", {1, 0, 4, 0, 2}, 1},
      {"8: strike mark keeps the line off", 8, "- -A   ", {32, 0, 0, 0, 0}, 0},
      {"8: box line with its extension", 8, "  EW    ", {0, 0, 16, 1, 15}, 0},
      {"8: kept line kind", 8, "  KO    ", {0, 0, 32, 128, 14}, 0},
      {"8: each other mark", 8, "Z UA   ", {2048, 0, 0, 1, 0}, 0},
      {"5: line and style", 5, "-BX", {0, 0, 2, 0, 1}, 1},
      {"5: no mark place", 5, "*IT", {0, 0, 0, 0, 13}, 0},
      {"3: line and style, no suppression", 3, "CD ", {0, 0, 64, 0, 7}, 0},
      {"3: style N is not printed", 3, " N ", {1, 0, 0, 0, 0}, 0},
      {"3: style byte with bit 7", 3, " \xC5 ", {0, 0, 0, 0, 0x85 + 0x30}, 0},
      {"8: unknown style takes the form's", 8, "    ", {0, 0, 0, 0, 9}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldMarks m = read_control_chars(c.area, c.size, false, 9, false);
    EXPECT_EQ(m.mark, c.marks.mark);
    EXPECT_EQ(m.fill, c.marks.fill);
    EXPECT_EQ(m.line, c.marks.line);
    EXPECT_EQ(m.line_ext, c.marks.line_ext);
    EXPECT_EQ(m.style, c.marks.style);
    EXPECT_EQ(suppression_mark(c.area, c.size), c.suppression);
  }
  EXPECT_EQ(read_control_chars("    ", 8, true, 9, false).style, 0) << "read mode takes no form style";
  EXPECT_EQ(read_control_chars("   N", 8, false, 9, true).style, 32);
}

TEST(ControlChars, StyleOfTheFormsAttribute) {
  struct Case { uint32_t value; uint8_t style; };
  for (const Case& c : std::initializer_list<Case>{{3, 6}, {4, 15}, {7, 3}, {8, 2}, {11, 5}, {15, 1}, {16, 4},
                                                   {23, 7}, {35, 13}, {39, 10}, {40, 9}, {43, 12}, {47, 8},
                                                   {48, 11}, {55, 14}, {5, 0}, {0x4000 | 2, 18}})
    EXPECT_EQ(attribute_style(c.value), c.style) << c.value;
}

TEST(RepeatedValues, SameDataBelowRepeatsUnlessMarkedOrOutside) {
  RecordState r{};
  ASSERT_EQ(prepare_repeated_values(r, 10, 5), 0);
  EXPECT_FALSE(repeats(r, 2, 0, "ABC", 0, true)) << "the first line prints";
  EXPECT_TRUE(repeats(r, 2, 1, "ABC", 0, false));
  EXPECT_FALSE(repeats(r, 2, 2, "ABD", 0, false));
  EXPECT_FALSE(repeats(r, 3, 0, "X", 8, false));
  EXPECT_FALSE(repeats(r, 3, 1, "X", 0, false)) << "the value above carried a marker";
  EXPECT_FALSE(repeats(r, 2, 3, "ABD", 0, true)) << "a new repeat block prints";
  for (auto [column, line] : {std::pair{10, 1}, {-1, 1}, {2, 5}, {2, -1}})
    EXPECT_FALSE(repeats(r, column, line, "ABC", 0, false)) << column << "," << line;
  EXPECT_EQ(prepare_repeated_values(r, 1 << 15, 1 << 15), -1) << "a table beyond the bound";
  release_repeated_values(r);
  EXPECT_FALSE(repeats(r, 2, 1, "ABC", 0, false));
}

}  // namespace
}  // namespace formengine
