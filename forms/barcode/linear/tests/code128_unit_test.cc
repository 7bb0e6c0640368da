#include "forms/barcode/linear/code128.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

using Values = std::vector<uint8_t>;

Values encode(const std::string& data) {
  return Code128Finish(
      Code128Encode(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size())));
}

TEST(Code128, EncodingChoosesSetsSwitchesAndShifts) {
  struct Case { std::string data; Values want; } cases[] = {
      {"ABC", {103, 33, 34, 35}},
      {"abc", {104, 65, 66, 67}},
      {"1234", {105, 12, 34}},
      {"123", {105, 12, 101, 19}},
      {std::string("ab\x01" "c"), {104, 65, 66, 98, 65, 67}},
      {std::string("A\x01" "b"), {103, 33, 65, 100, 66}},
      {"\xF0" "12", {105, 102, 12}},
      {"AB1234ab", {103, 33, 34, 99, 12, 34, 100, 65, 66}},
      {"ab\xF3" "a", {104, 65, 66, 100, 65}},  // FNC4 in set B, then its byte
      {"\xF1" "A", {103, 97, 33}},
      {"12\xF2", {105, 12, 101, 96}},
  };
  for (const auto& c : cases) EXPECT_EQ(encode(c.data), c.want) << c.data;
  EXPECT_TRUE(Code128Encode(reinterpret_cast<const uint8_t*>("A\x90"), 2).empty());
}

BarCodeRequest request(const std::string& data, uint32_t flags) {
  static std::string keep;
  keep = data;
  return testing::request_for(keep, flags);
}

TEST(Code128, CheckValueAndItsHumanReadableForm) {
  Code128State s;
  ASSERT_EQ(Code128Prepare(s, request("ABC", kFlagAddCheck), false), 1);
  EXPECT_EQ(s.values, (Values{103, 33, 34, 35, 0}));  // (0 + 33 + 68 + 105) % 103
  EXPECT_EQ(s.text, "ABC ");                           // 0 in set A: a space
  // Set C at the end: two digits. "123456" sums to (2 + 12 + 68 + 168) % 103 = 44.
  Code128State c;
  ASSERT_EQ(Code128Prepare(c, request("123456", kFlagAddCheck), false), 1);
  EXPECT_EQ(c.check, 44);
  EXPECT_EQ(c.text, "12345644");
  Code128State hidden;
  ASSERT_EQ(Code128Prepare(hidden, request("123456", kFlagAddCheck | kFlagHideCheck), false), 1);
  EXPECT_EQ(hidden.text, "123456");
  // Verification: the last value must be the check value of the others.
  Code128State ok, bad;
  EXPECT_EQ(Code128Prepare(ok, request("ABC ", kFlagVerifyCheck), false), 1);
  EXPECT_EQ(Code128Prepare(bad, request("ABC8", kFlagVerifyCheck), false), 0);
  EXPECT_EQ(bad.error, kErrCheckCharacter);
  // Control characters and function bytes leave the human-readable text.
  Code128State text;
  ASSERT_EQ(Code128Prepare(text, request("\xF0" "A\x01" "B\x7F", 0), false), 1);
  EXPECT_EQ(text.text, "AB");
}

TEST(Code128, PrepareErrors) {
  struct Case { std::string data; uint32_t flags; int32_t module, bar; uint16_t want; } cases[] = {
      {"A\x90", 0, 0, 0, kErrCharacter},
      {"A", kFlagModuleWidth, 0, 0, kErrParameter},
      {"A", kFlagBarHeight, 0, -1, kErrParameter},
      {"", 0, 0, 0, kErrLength},
  };
  for (const auto& c : cases) {
    BarCodeRequest r = request(c.data, c.flags);
    r.module_width = c.module;
    r.bar_height = c.bar;
    Code128State s;
    EXPECT_EQ(Code128Prepare(s, r, false), 0);
    EXPECT_EQ(s.error, c.want) << c.data;
  }
}

TEST(Code128, QuietZonesRotationAndHeights) {
  auto page = testing::white_page(10, 10, 300);
  // At 300 dpi the quiet pair is at least 60: with module 2 each zone is 30.
  Code128State s;
  BarCodeRequest r = request("AB", kFlagModuleWidth);
  r.module_width = 2;
  ASSERT_EQ(Code128Prepare(s, r, false), 1);
  SymbolLayout l;
  BarRunList runs;
  ASSERT_EQ(Code128LayOut(page.get(), s, l, runs, nullptr), 1);
  EXPECT_EQ(s.quiet_zone, 30);
  EXPECT_EQ(s.bars_length, (3 * 11 + 13) * 2);
  EXPECT_EQ(runs.front(), 2 * 2);  // Start A begins with a bar of 2 modules
  // At 180 degrees the stop pattern's last bar (2 modules) comes first.
  Code128State t;
  r.flags |= kFlagRotation;
  r.rotation = 180;
  ASSERT_EQ(Code128Prepare(t, r, false), 1);
  ASSERT_EQ(Code128LayOut(page.get(), t, l, runs, nullptr), 1);
  EXPECT_EQ(runs.front(), 2 * 2);
  EXPECT_EQ(runs[1], 1 * 2);
  EXPECT_EQ(runs[2], 1 * 2);  // 1100011101011 reversed: 11 0 1 0 111 000 11
  // Without a bar height a rectangle 100 high leaves text at most 25 high.
  Code128State u;
  BarCodeRequest tall = request("ABCDEFGH", 0);
  ASSERT_EQ(Code128Prepare(u, tall, false), 1);
  ASSERT_EQ(Code128LayOut(page.get(), u, l, runs, nullptr), 1);
  EXPECT_LE(u.text_height, 25);
  EXPECT_EQ(u.bar_height, 100 - 2 - u.text_height);
}

}  // namespace
}  // namespace barsymbols
