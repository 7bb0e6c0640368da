#include "forms/barcode/linear/gs1_128.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/linear/gs1_ai_table.h"
#include "forms/barcode/linear/payment_form.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

using Values = std::vector<uint8_t>;
const std::string kFnc1Byte = "\xF0";

struct Prepared {
  int ok;
  Code128State state;
};

Prepared prepare_gs1(const std::string& data, uint32_t flags, bool second) {
  BarCodeRequest r = testing::request_for(data, flags);
  Prepared p{0, {}};
  p.ok = Gs1Prepare(p.state, r, second);
  return p;
}

Values gs1_values(const std::string& data) {
  return Gs1Finish(
      Code128Encode(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size())));
}

TEST(Gs1, TablesHoldTheirRowsInSearchOrder) {
  for (AiTable t : {AiTable::kLegacy, AiTable::kCurrent}) {
    AiTableView v = ai_table(t);
    EXPECT_EQ(v.count, t == AiTable::kLegacy ? 45u : 119u);
    for (size_t i = v.special + 1; i < v.count; ++i)
      EXPECT_LT(std::strcmp(v.rows[i - 1].prefix, v.rows[i].prefix), 0) << v.rows[i].prefix;
  }
}

// The symbol values of the GS1 sequences: Start C after a leading FNC1, the
// clean-up of single pairs, and set B preferred where A or B will do.
TEST(Gs1, ValueSequences) {
  struct Case { std::string data; Values want; } cases[] = {
      // FNC1 01 and 14 digits, 10, ABC: Start C, FNC1, nine pairs, Code B.
      {kFnc1Byte + "0112345678901231" "10ABC",
       {105, 102, 1, 12, 34, 56, 78, 90, 12, 31, 10, 100, 33, 34, 35}},
      {"12A", {104, 17, 18, 33}},                        // leading pair: digits in set B
      {kFnc1Byte + "12A", {104, 102, 17, 18, 33}},        // ... after the FNC1 too
      {"AB12CD", {104, 33, 34, 17, 18, 35, 36}},          // pair inside
      {"AB12", {104, 33, 34, 17, 18}},                    // pair at the end
      {"ABC", {104, 33, 34, 35}},                         // B where Code 128 takes A
      {std::string("A\x01" "B"), {103, 33, 65, 34}},     // A only when A is needed
      {"1234A", {105, 12, 34, 100, 33}},                  // after set C: B
  };
  for (const auto& c : cases) EXPECT_EQ(gs1_values(c.data), c.want) << c.data;
}

TEST(Gs1, CheckOptionsAndTheHumanReadableLine) {
  std::string data = kFnc1Byte + "0112345678901231" "10ABC";
  auto with_check = prepare_gs1(data, kFlagAddCheck, false);
  ASSERT_EQ(with_check.ok, 1);
  EXPECT_EQ(with_check.state.text, "(01)12345678901231(10)ABC");
  EXPECT_EQ(with_check.state.values.size(), 16u);
  auto blanks = prepare_gs1(data, kFlagAddCheck | kFlagGs1NoParentheses, false);
  EXPECT_EQ(blanks.state.text, "01 12345678901231 10 ABC");
  // Without check options the last value is the check character: C.
  auto plain = prepare_gs1(data, 0, false);
  ASSERT_EQ(plain.ok, 1);
  EXPECT_EQ(plain.state.text, "(01)12345678901231(10)AB");
  EXPECT_EQ(plain.state.check, 'C');
  // Bit 19 verifies the last value before any AI is looked at.
  Values v = with_check.state.values;
  std::string verified = data + char(v.back() + 32);  // the check value in set B
  auto good = prepare_gs1(verified, kFlagVerifyCheck, false);
  ASSERT_EQ(good.ok, 1);
  EXPECT_EQ(good.state.text, "(01)12345678901231(10)ABC");
  auto bad = prepare_gs1(kFnc1Byte + "5" + data + "X", kFlagVerifyCheck, false);
  EXPECT_EQ(bad.ok, 0);
  EXPECT_EQ(bad.state.error, kErrCheckCharacter);
}

// The lines of the edge cases over both generations and both tables (with
// the modulo 103 character, so the whole data is shown).
TEST(Gs1, LinesOverGenerationsAndTables) {
  struct Case { std::string data, legacy, current; } cases[] = {
      {kFnc1Byte + "99ABC", "(99)ABC", "(99)ABC"},
      {kFnc1Byte + "3103123456", "(3103)123456", "(3103)123456"},
      {kFnc1Byte + "011234567890123", "011234567890123", "011234567890123"},  // short: no row
      {kFnc1Byte + "5ABC", "5ABC", "5ABC"},
      {kFnc1Byte + "12991231", "12991231", "(12)991231"},  // 12 is in the current table only
      {kFnc1Byte + "10AB" + kFnc1Byte + "3712", "(10)AB(37)12", "(10)AB(37)12"},
      {kFnc1Byte + "43123456789012" + kFnc1Byte + "10X", "(43)123456789012(10)X",
       "4312345678901210X"},
      {kFnc1Byte + "90AB" + kFnc1Byte + "21X", "(90)AB(21)X", "(90)AB(21)X"},
      {kFnc1Byte + "8102" "12", "(8102)12", "810212"},     // 81020 only in the current table
      {kFnc1Byte + "81020" "1", "(8102)01", "(8102)01"},
  };
  for (const auto& c : cases) {
    auto first = prepare_gs1(c.data, kFlagAddCheck, false);
    auto legacy = prepare_gs1(c.data, kFlagAddCheck | kFlagGs1LegacyTable, true);
    auto current = prepare_gs1(c.data, kFlagAddCheck, true);
    ASSERT_EQ(first.ok + legacy.ok + current.ok, 3) << c.data;
    EXPECT_EQ(first.state.text, c.legacy) << c.data;
    EXPECT_EQ(legacy.state.text, c.legacy) << c.data;
    EXPECT_EQ(current.state.text, c.current) << c.data;
  }
}

TEST(Gs1, FailuresAndSafeMatching) {
  EXPECT_EQ(prepare_gs1("", 0, false).state.error, kErrLength);
  EXPECT_EQ(prepare_gs1("A\x90", 0, false).state.error, kErrCharacter);
  // Elements cut short at the data's end: the matchers stop there.
  for (const std::string& cut : {std::string("0"), std::string("90"), std::string("43"),
                                 std::string("8003"), std::string("253")}) {
    size_t length = 99;
    for (AiTable t : {AiTable::kLegacy, AiTable::kCurrent}) {
      const AiRow* row = FindAiRow(t, cut, 0, &length);
      if (row != nullptr) {
        EXPECT_LE(length, cut.size()) << cut;
      }
    }
  }
}

}  // namespace
}  // namespace barsymbols

namespace barsymbols {
namespace {

TEST(Payment, TextGroupsAndLines) {
  std::string digits = "91" "123456" "7890123456789012345678901234" "5" "678901" "2";
  std::string text = PaymentText(digits);
  EXPECT_EQ(text, "(91)123456-7890123456789012345678901234-5-678901-2");
  ASSERT_EQ(text.size(), 50u);
  // Line 1 ends at the 22nd digit of the 28-digit group; line 2 begins
  // with the group's last 6.
  EXPECT_EQ(text.substr(0, 33), "(91)123456-7890123456789012345678");
  EXPECT_EQ(text.substr(33), "901234-5-678901-2");
}

}  // namespace
}  // namespace barsymbols
