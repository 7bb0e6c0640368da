// FCB definition texts: form length, page length, line spacings and channel
// stops, one table of texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "print/files/fcb/forms_control_buffer.h"

namespace {

using namespace printfiles;

// Spacing runs from line 1, e.g. {{6, 10}, {8, 74}}; channel stops by line.
struct FcbCase {
  // A text stands for one definition as a whole; it also names the case in failure messages.
  const char* text;
  int32_t form_length;                  // -1: refused
  // Pairs of lines per inch and number of lines. Their counts must add up to the full page length,
  // including the lines that the parser fills by itself.
  std::vector<std::pair<int, int>> spacing;
  std::map<int, int> stops;             // line -> channel; empty: channel 1 at line 4 only
};

const std::vector<FcbCase>& fcb_cases() {
  // Lengths follow from tenths of an inch times 24 units. "SIZE(35)" has 840 units, which is 21
  // lines of 40. "LPI((6,10),(8))" takes 400 of 2640 units and fills the other 2240 with 74 lines
  // of 30, leaving 20 unused. In "LPI((6,10)(8,5))" the comma between groups is left out, and 2090
  // units remain for 52 lines at 6.
  static const std::vector<FcbCase> cases = {
      {"", 110, {{6, 66}}, {}},
      {"SIZE(35)", 35, {{6, 21}}, {}},
      {"SIZE(159) LPI((12))", 159, {{12, 190}}, {}},
      {"SIZE(34)", -1, {}, {}},
      {"SIZE(160)", -1, {}, {}},
      {"SIZE(035)", 35, {{6, 21}}, {}},
      {"FORM(A4,LAND)", 77, {{6, 46}}, {}},
      {"FORM(LT)", 105, {{6, 63}}, {}},
      {"FORM(A3,PORT)", 159, {{6, 95}}, {}},
      {"FORM(B5,LAND)", 67, {{6, 40}}, {}},
      {"FORM(A6)", -1, {}, {}},
      {"FORM(A4,SIDE)", -1, {}, {}},
      {"FORM(A4) SIZE(100)", -1, {}, {}},
      {"SIZE(100) FORM(A4)", -1, {}, {}},
      {"SIZE(100) SIZE(100)", -1, {}, {}},
      {"LPI((6,10),(8))", 110, {{6, 10}, {8, 74}}, {}},
      {"LPI((6,10),(12,5))", 110, {{6, 10}, {12, 5}, {6, 53}}, {}},
      {"LPI((6,66))", 110, {{6, 66}}, {}},
      {"LPI((6,67))", -1, {}, {}},
      {"LPI((8),(6,10))", -1, {}, {}},
      {"LPI((6,10)(8,5))", 110, {{6, 10}, {8, 5}, {6, 52}}, {}},
      {"LPI((6,10), (8,5))", -1, {}, {}},
      {"LPI((8,))", 110, {{8, 88}}, {}},
      {"LPI((7))", -1, {}, {}},
      {"LPI((6,1)) LPI((6,1))", -1, {}, {}},
      {"LPI((6,1)", -1, {}, {}},
      {"lpi((6))", -1, {}, {}},
      {"CH2(4)", -1, {}, {}},
      {"CH2(5)", 110, {{6, 66}}, {{4, 1}, {5, 2}}},
      {"CH1(4) CH2(4)", -1, {}, {}},
      {"CH1(4),CH1(8)", 110, {{6, 66}}, {{4, 1}, {8, 1}}},
      {"CH01(004)", 110, {{6, 66}}, {{4, 1}}},
      {"CH1(4)CH3(6,9,12)", 110, {{6, 66}}, {{4, 1}, {6, 3}, {9, 3}, {12, 3}}},
      {"CH13(4)", -1, {}, {}},
      {"CH0(4)", -1, {}, {}},
      {"CH1(200)", -1, {}, {}},
      {"CH1(0)", -1, {}, {}},
      {"CH1(0,5)", -1, {}, {}},
      {"CH1(4,)", -1, {}, {}},
      {"CH1 (4)", -1, {}, {}},
      {"CH1(0004)", -1, {}, {}},
      {"CH1(", -1, {}, {}},
      {"CH1(4", -1, {}, {}},
      {"CH12(199)", 110, {{6, 66}}, {{4, 1}, {199, 12}}},
      {"CX1(4)", -1, {}, {}},
      {"SIZE(35", -1, {}, {}},
  };
  return cases;
}

TEST(FormsControlBufferTest, DefinitionTexts) {
  for (const FcbCase& c : fcb_cases()) {
    SCOPED_TRACE(c.text);
    // Left uninitialised, so the zero checks below hold only if the parser clears both tables
    // itself.
    uint8_t spacing[kFcbTableSize];
    uint8_t channels[kFcbTableSize];
    // ASSERT leaves the whole test at the first mismatch, as the table checks make no sense after
    // a wrong length.
    ASSERT_EQ(ParseFcbDefinition(c.text, spacing, channels), c.form_length);
    // After a refusal the tables may be half filled, so their content is not examined.
    if (c.form_length < 0) continue;
    int line = 0;
    for (auto [lines_per_inch, count] : c.spacing) {
      // Counts on through the runs, so that `line` ends as the expected page length.
      for (int i = 0; i < count; ++i) ASSERT_EQ(spacing[++line], lines_per_inch) << "line " << line;
    }
    EXPECT_EQ(spacing[0], line);
    EXPECT_EQ(channels[0], line);
    for (int after = line + 1; after < kFcbTableSize; ++after) ASSERT_EQ(spacing[after], 0) << "line " << after;
    std::map<int, int> stops = c.stops.empty() ? std::map<int, int>{{4, 1}} : c.stops;
    // Goes through the whole table and not just the page, since "CH12(199)" puts a stop far below
    // the 66 lines. Lines without an expected stop must hold 0.
    for (int k = 1; k < kFcbTableSize; ++k) {
      auto stop = stops.find(k);
      EXPECT_EQ(channels[k], stop == stops.end() ? 0 : stop->second) << "line " << k;
    }
  }
}

TEST(FormsControlBufferTest, TheBuiltInFcb) {
  uint8_t spacing[kFcbTableSize];
  uint8_t channels[kFcbTableSize];
  EXPECT_EQ(DefaultFcb(spacing, channels), 110);
  EXPECT_EQ(spacing[0], 66);
  EXPECT_EQ(channels[0], 66);
  for (int line = 1; line <= 66; ++line) EXPECT_EQ(spacing[line], 6);
  EXPECT_EQ(spacing[67], 0);
  // Written out again instead of using the header's constant, so that a change there is noticed.
  // The order is by channel, not by line: channel 9 stops at 66 and channel 10 at 52.
  const int lines[] = {4, 10, 16, 22, 28, 34, 40, 46, 66, 52, 58, 64};
  for (int channel = 1; channel <= 12; ++channel) EXPECT_EQ(channels[lines[channel - 1]], channel);
}

TEST(FormsControlBufferTest, NumbersAreOneToThreeDigitsNotEndingTheText) {
  struct Case {
    const char* text;
    int32_t number;
    int consumed;
  };
  // A fourth digit is left for the caller: "1234" reads as 123 with the cursor on the 4.
  const Case cases[] = {{"7)", 7, 1}, {"42,", 42, 2}, {"123)", 123, 3}, {"1234", 123, 3}, {"999", 999, 3},
                        {"x1", -1, 0}, {"", -1, 0},    {"5", -1, 0},     {"12", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    EXPECT_EQ(ReadFcbNumber(cursor), c.number);
    // A refused number must leave the cursor where it was, hence the 0 consumed next to each -1.
    EXPECT_EQ(cursor - c.text, c.consumed);
  }
}

}  // namespace
