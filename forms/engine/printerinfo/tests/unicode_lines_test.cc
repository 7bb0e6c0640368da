// UNICODEN and UNICODEW lines seen through the width tables they build:
// the overrides of the basic plane per font and the supplementary planes.
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/tests/entry_fixture.h"
#include "forms/platform/tests/platform_test_support.h"

namespace {

using printerinfo_testing::Entries;

bool bit(const uint8_t* bitmap, uint32_t code) { return (bitmap[code / 8] & (0x80 >> (code % 8))) != 0; }

class UnicodeLines : public Entries {
 protected:
  // The width of a basic-plane code with the table's overrides applied to
  // the default bitmap of a context of our own.
  int32_t width(uint16_t code) {
    ExZqUniCharWidthComCrt(context_.get(), table_->width_info, 1);
    return ExZqUniGetWidth(context_.get(), &code, 6);
  }
  const ZqUniOverride* face(const char* name) {
    uint32_t error = 0;
    return static_cast<const ZqUniOverride*>(ExZqUniInfoTblCtl(2, table_->width_info, name, &error));
  }
  platform_testing::Context context_ = platform_testing::open_context();
};

TEST_F(UnicodeLines, BasicPlaneRangesPerFont) {
  ASSERT_NE(open_text("UNICODEN 3000-303F,0100\n"
                      "UNICODEW 0101,0102-0101\n"
                      "UNICODEN FONT=\"X\";0020-007E\n"
                      "UNICODEW FONT=\"Y\"0041\n"         // no semicolon: the rest is ignored
                      "UNICODEW 0200,02G1,0202\n"          // a bad element ends the line
                      "UNICODEW 0300-12345,0301\n"        // ends of two kinds: ignored
                      "UNICODEW 0503-0521\n"),
            nullptr);
  ASSERT_NE(table_->width_info, nullptr);
  EXPECT_EQ(width(0x3000), 1);
  EXPECT_EQ(width(0x303F), 1);
  EXPECT_EQ(width(0x3041), 2);  // the built-in width stays outside the range
  EXPECT_EQ(width(0x0101), 2);
  EXPECT_EQ(width(0x0102), 1);  // a backwards range marks nothing
  EXPECT_EQ(width(0x0200), 2);
  EXPECT_EQ(width(0x0202), 1);
  EXPECT_EQ(width(0x0300), 1);
  EXPECT_EQ(width(0x0301), 2);
  for (uint16_t code : {0x0502, 0x0522}) EXPECT_EQ(width(code), 1) << code;
  for (uint16_t code : {0x0503, 0x0507, 0x0508, 0x0517, 0x0518, 0x0521}) EXPECT_EQ(width(code), 2) << code;
  const ZqUniOverride* x = face("X");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(bit(x->mask, 0x20));
  EXPECT_TRUE(bit(x->mask, 0x7E));
  EXPECT_FALSE(bit(x->value, 0x41));
  EXPECT_FALSE(bit(x->mask, 0x7F));
  EXPECT_EQ(table_->width_info->face_count, 1u);  // font Y was never asked for
}

TEST_F(UnicodeLines, SupplementaryPlanes) {
  ASSERT_NE(open_text("UNICODEW 12345\n"              // widening a plane without a bitmap: nothing to do
                      "UNICODEN 12340-12350\n"
                      "UNICODEW 12345\n"
                      "UNICODEN 110000,0001F600\n"    // plane 17 is no plane; the next element counts
                      "UNICODEN 10FFFE-10FFFF\n"
                      "UNICODEN 2FFFF-30001\n"        // across planes 2 and 3
                      "UNICODEN 00001234\n"),         // 4 digits left: not a code of another plane
            nullptr);
  const ZqUniSuppleInfo* planes = table_->supplementary_info;
  ASSERT_NE(planes, nullptr);
  const uint8_t* plane1 = planes->plane_common[0];
  ASSERT_NE(plane1, nullptr);
  EXPECT_FALSE(bit(plane1, 0x2340));
  EXPECT_TRUE(bit(plane1, 0x2345));
  EXPECT_FALSE(bit(plane1, 0x2350));
  EXPECT_TRUE(bit(plane1, 0x2351));
  EXPECT_FALSE(bit(plane1, 0xF600));
  ASSERT_NE(planes->plane_common[15], nullptr);
  EXPECT_FALSE(bit(planes->plane_common[15], 0xFFFF));
  EXPECT_FALSE(bit(planes->plane_common[1], 0xFFFF));
  EXPECT_TRUE(bit(planes->plane_common[1], 0xFFFE));
  EXPECT_FALSE(bit(planes->plane_common[2], 0x0001));
  EXPECT_TRUE(bit(planes->plane_common[2], 0x0002));
  EXPECT_EQ(planes->plane_common[3], nullptr);

  // Attached to a context, the width lookup reads them.
  ExZqUniSuppleInfoTblAdrSet(context_.get(), table_->supplementary_info);
  table_->supplementary_info = nullptr;  // the context owns it now
  ExZqUniSuppleCharWidthUse(context_.get(), "", 16);
  const uint16_t narrow[2] = {0xD808, 0xDF40};  // U+12340
  const uint16_t wide[2] = {0xD808, 0xDF45};    // U+12345
  EXPECT_EQ(ExZqUniGetWidth(context_.get(), narrow, 12), 1);
  EXPECT_EQ(ExZqUniGetWidth(context_.get(), wide, 12), 2);
}

}  // namespace
