// COUNT's verb codes, count fields and percentage fields. The expected
// percentages were computed with Python's fractions.Fraction (exact
// rational arithmetic), independently of the code under test.

#include <set>

#include "runtime/checks/count/count_verbs.h"
#include "runtime/checks/tests/checks_fixture.h"

namespace {

using namespace runchecks_testing;
using namespace runchecks;

TEST(CountVerbs, SharedUnmappedAndListedCodes) {
  EXPECT_STREQ(verb_name(internal_verb_code(3)), "ADD");
  EXPECT_EQ(internal_verb_code(3), 2);
  EXPECT_STREQ(verb_name(internal_verb_code(111)), "USE");
  // Code 111 is USE as well and maps to 76 in the row test below, so two compiled codes share one
  // internal code.
  EXPECT_EQ(internal_verb_code(79), 76);
  EXPECT_STREQ(verb_name(internal_verb_code(56)), "SEARCH");
  // Zero is the answer for a code without mapping; internal_verb_code_of_row turns the same case
  // into an abnormal end.
  for (int code : {21, 43, 49, 51, 52, 58, 61, 74, 94, 96, 98, 106, 109, 114, 246}) {
    EXPECT_EQ(internal_verb_code(static_cast<uint8_t>(code)), 0) << code;
  }
  EXPECT_EQ(verb_place(84), 0) << "EXEC SQL of code 84 is counted but not listed";
  EXPECT_EQ(verb_place(97), 20);
  // Every place from 1 to 76 holds exactly one verb.
  std::set<uint8_t> verbs;
  // verb_at_place and verb_place must be inverse to each other over all places. The set then shows
  // that no verb stands twice, and place 77, just past the last, gives 0.
  for (uint8_t place = 1; place <= kVerbPlaces; ++place) {
    uint8_t internal = verb_at_place(place);
    ASSERT_NE(internal, 0) << int(place);
    EXPECT_EQ(verb_place(internal), place);
    verbs.insert(internal);
  }
  EXPECT_EQ(verbs.size(), kVerbPlaces);
  EXPECT_EQ(verb_at_place(77), 0);
}

class CountVerbRowTest : public ChecksTest {};

TEST_F(CountVerbRowTest, ARowWithoutMappingEndsTheRun) {
  EXPECT_EQ(internal_verb_code_of_row(pcb_, 111), 76);
  try {
    internal_verb_code_of_row(pcb_, 21);
    ADD_FAILURE() << "no abnormal end";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 894);
  }
}

// The field is 15 characters wide and right-aligned. Values beyond 32 bits still print in full;
// from 10 to the 15th on, the first number with 16 digits, asterisks fill the field.
TEST(CountFigures, CountFields) {
  EXPECT_EQ(count_field(0), "              0");
  EXPECT_EQ(count_field(4294967295ull), "     4294967295");
  EXPECT_EQ(count_field(4294967296ull), "     4294967296");
  EXPECT_EQ(count_field(999999999999999ull), "999999999999999");
  EXPECT_EQ(count_field(1000000000000000ull), "***************") << "a cut number would mislead";
  EXPECT_EQ(count_field(UINT64_MAX), "***************");
}

// The field has four decimals and room for three digits before the point. 5 in 10000000 is exactly
// 0.00005 percent and rounds up to 0.0001, while 2 in 30000000 stays at 0.0000. A zero divisor
// gives zero. For the largest values the scaled product no longer fits 64 bits, which these cases
// would reveal.
TEST(CountFigures, PercentagesAreExactAndRoundHalfUp) {
  struct Case {
    uint64_t a, b;
    const char* field;
  } cases[] = {
      {1u, 3u, " 33.3333"},
      {2u, 3u, " 66.6667"},
      {7u, 7u, "100.0000"},
      {1u, 8u, " 12.5000"},
      {2u, 30000000u, "  0.0000"},
      {5u, 10000000u, "  0.0001"},
      {0u, 5u, "  0.0000"},
      {5u, 0u, "  0.0000"},
      {5u, 100u, "  5.0000"},
      {123456u, 1000000u, " 12.3456"},
      {18446744073709551615ull, 18446744073709551615ull, "100.0000"},
      {18446744073709551615ull, 1ull, "500.0000"},  // the last seven digits of 1844674407370955161500.0000
      {15u, 10u, "150.0000"},
      {999999u, 1000000u, " 99.9999"},
      {9223372036854775808ull, 3ull, "266.6667"},
  };
  for (const Case& c : cases) EXPECT_EQ(percentage_field(c.a, c.b), c.field) << c.a << " in " << c.b;
}

}  // namespace
