/*
 * Checks that the order value made from a key's stored bytes compares as the number they encode,
 * and that a key of several parts joins them in listed order. The first test goes through
 * order_of; the second calls the layout functions directly.
 */
#include "outside/isamcore/key_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using isamcore::KeyLayout;

// One part from offset 0 covers all the bytes, so only the type decides the result.
std::string order_of(uint8_t type, const std::string& bytes) {
  KeyLayout key;
  key.parts.push_back({0, static_cast<uint32_t>(bytes.size()), type});
  return isamcore::order_value(key, bytes);
}

// Raw bytes would often sort wrongly: -1 is FF FF and 0 is 00 00.
TEST(KeyImageTest, SignedForms_OrderNegativeBeforeZeroBeforePositive) {
  struct Case {
    uint8_t type;
    std::string lower, higher;
  } cases[] = {
      {isamcore::kInteger, std::string("\xFF\xFF", 2), std::string("\x00\x00", 2)},          // -1 < 0
      {isamcore::kInteger, std::string("\x00\x80", 2), std::string("\xFF\x7F", 2)},          // -32768 < 32767
      {isamcore::kUnsignedBinary, std::string("\xFF\x00", 2), std::string("\x00\x01", 2)},   // 255 < 256
      {isamcore::kDecimal, std::string("\x12\x3D", 2), std::string("\x00\x0C", 2)},          // -123 < 0
      {isamcore::kDecimal, std::string("\x00\x1D", 2), std::string("\x00\x0C", 2)},          // -1 < +0
      {isamcore::kNumeric, "12J", "00{"},                                                      // -121 < 0
      {isamcore::kNumeric, "99R", "12J"},                                                      // -999 < -121
      {isamcore::kNumericTrailingSign, "05-", "01+"},                                          // -5 < 1
      {isamcore::kFloat, std::string("\x00\x00\x80\xBF", 4), std::string("\x00\x00\x00\x00", 4)},  // -1.0f < 0
  };
  for (const Case& c : cases) {
    // std::string compares its characters as unsigned bytes, so 0x80 ranks above 0x7F.
    EXPECT_LT(order_of(c.type, c.lower), order_of(c.type, c.higher)) << int(c.type);
  }
  EXPECT_EQ(order_of(isamcore::kDecimal, std::string("\x00\x0D", 2)), order_of(isamcore::kDecimal, std::string("\x00\x0C", 2)))
      << "minus zero is zero";
  // Minus zero differs from zero only in the sign bit, in the last byte here.
  EXPECT_EQ(order_of(isamcore::kFloat, std::string("\x00\x00\x00\x80", 4)),
            order_of(isamcore::kFloat, std::string("\x00\x00\x00\x00", 4)));
}

TEST(KeyImageTest, PartsAreTakenInPartOrder) {
  KeyLayout key;
  // Offset 4 for two bytes gives "ef", then offset 0 gives "a"; the length is 2 + 1, the end 4 +
  // 2.
  key.parts = {{4, 2, 0}, {0, 1, 0}};
  EXPECT_EQ(isamcore::image_from_record(key, "abcdefg"), "efa");
  EXPECT_EQ(key.length(), 3u);
  EXPECT_EQ(key.end(), 6u);
}

}  // namespace
