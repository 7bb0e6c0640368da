// Spaced text in a vertical-writing face ("@" and the family): the
// characters stand down the column at their advances, full-width ones
// upright in their vertical forms, single-byte ones turned a quarter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gdi/device_context.h"
#include "platform/gdi/text_metrics.h"

namespace platform::gdi {
namespace {

using ImageDc = std::unique_ptr<DeviceContext, void (*)(DeviceContext*)>;

// The box of the ink within [left, right) x [top, bottom); empty when none.
Rect ink_box(const DeviceContext& dc, Rect area) {
  Rect box{area.right, area.bottom, area.left, area.top};
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      if (dc.pixel({x, y}) != kWhite) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

class VerticalText : public ::testing::TestWithParam<uint32_t> {};

// "ー" takes its vertical form (a bar down), "一" has none and stays a bar
// across, "-" of the single-byte set is turned into a bar down. Each cell
// is 60 pixels below the one before, all in the column right of x = 40;
// the reference point is the first cell's top or its bottom.
TEST_P(VerticalText, CharactersStandDownTheColumnInTheirVerticalForms) {
  const uint32_t align = GetParam();
  ImageDc dc(DeviceContext::create_image(160, 260), DeviceContext::destroy);
  Font::Description d;
  d.face = "@IPAGothic";
  d.height = -40;
  Font* font = create_font(d);
  ASSERT_NE(font, nullptr);
  dc->select(font);
  dc->set_background_opaque(false);
  dc->set_text_align(align);
  const int32_t advances[] = {60, 60, 60};
  const int32_t top = align == kTextAlignBottom ? 50 : 10;
  ASSERT_TRUE(dc->text_out_spaced({40, top}, u"ー一-", advances));
  const int32_t first = 10;
  const Rect mark = ink_box(*dc, {0, first, 160, first + 60});
  const Rect one = ink_box(*dc, {0, first + 60, 160, first + 120});
  const Rect hyphen = ink_box(*dc, {0, first + 120, 160, first + 180});
  for (const Rect& r : {mark, one, hyphen}) {
    EXPECT_GE(r.left, 40);
    EXPECT_LE(r.right, 40 + 44);
  }
  EXPECT_GT(mark.bottom - mark.top, 3 * (mark.right - mark.left));
  EXPECT_GT(one.right - one.left, 3 * (one.bottom - one.top));
  EXPECT_GT(hyphen.bottom - hyphen.top, 2 * (hyphen.right - hyphen.left));
  // Nothing past the third cell, nothing left of the column.
  EXPECT_EQ(ink_box(*dc, {0, first + 180, 160, 260}).left, 160);
  EXPECT_EQ(ink_box(*dc, {0, 0, 40, 260}).left, 40);
  dc->select(stock_system_font());
  delete_object(font);
}

// A vertical-writing face measures as its family's font (not as the
// fallback font a face of that name would get).
TEST(VerticalTextMetrics, AreThoseOfTheFamily) {
  ImageDc dc(DeviceContext::create_image(10, 10), DeviceContext::destroy);
  TextMetrics upright, vertical;
  for (auto [face, out] : {std::pair{"IPAGothic", &upright}, std::pair{"@IPAGothic", &vertical}}) {
    Font::Description d;
    d.face = face;
    d.height = -40;
    Font* font = create_font(d);
    ASSERT_NE(font, nullptr);
    dc->select(font);
    ASSERT_TRUE(text_metrics(*dc, *out));
    dc->select(stock_system_font());
    delete_object(font);
  }
  EXPECT_EQ(vertical.height, upright.height);
  EXPECT_EQ(vertical.average_char_width, upright.average_char_width);
  EXPECT_EQ(vertical.max_char_width, upright.max_char_width);
}

INSTANTIATE_TEST_SUITE_P(Alignments, VerticalText, ::testing::Values(kTextAlignTop, kTextAlignBottom));

}  // namespace
}  // namespace platform::gdi
