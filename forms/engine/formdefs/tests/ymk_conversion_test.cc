// YMK names to Shift-JIS, and the conversion block's record of the table.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/formdefs.h"

namespace {

TEST(YmkConversionTest, NamesConvertAndTheBlockIsReleased) {
  FormConversionBlock block{};
  char out[8] = {};
  int32_t length = 0;
  EXPECT_EQ(ebymktosjis("\xC1\xC2\xF1\x40", 4, out, 8, &length, 1, 0, "_", "\x81\x51", 0, &block), 0);
  EXPECT_EQ(std::string(out, static_cast<size_t>(length)), "AB1 ");
  EXPECT_EQ(block.ymk_to_sjis_table, 1);
  EXPECT_EQ(miconv_relase(&block), 0);
  EXPECT_EQ(block.ymk_to_sjis_table, 0);
  EXPECT_EQ(ebymktosjis("\xC1\xC2\xF1\x40", 4, out, 2, &length, 1, 0, "_", "\x81\x51", 0, &block), -2);
  EXPECT_EQ(ebymktosjis("\x28\xB0", 2, out, 8, &length, 1, 0, "_", "\x81\x51", 0, &block), -4);
}

}  // namespace
