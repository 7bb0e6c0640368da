// One page of matrix symbols for people to look at, kept as a golden image.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

TEST(Samples, MatrixSymbolsPage) {
  // The page holds cells of 120 pixels with gaps of 10, so a symbol that outgrows its rectangle
  // shows against its neighbour.
  auto page = testing::white_page(520, 250);
  // The series sample asks for position -3 of 3 in a rectangle of 360 by 120, which has room for
  // three squares side by side.
  struct Sample {
    uint32_t kind;
    const char* data;
    uint32_t flags;
    int32_t rotation, position, total;
    BarCodeRect rect;
  } samples[] = {
      {2, "QR Code Model 2", 0, 0, 0, 0, {0, 0, 120, 120}},
      {2, "ROTATED 90", k2DFlagRotation, 90, 0, 0, {130, 0, 250, 120}},
      {1, "MODEL 1", 0, 0, 0, 0, {260, 0, 380, 120}},
      {4, "12345", 0, 0, 0, 0, {390, 0, 510, 120}},
      {2, "A series of three QR Code symbols", k2DFlagStructuredAppend, 0, -3, 3,
       {0, 130, 360, 250}},
  };
  for (const auto& s : samples) {
    TwoDCodeItem item{0, int32_t(std::strlen(s.data)), reinterpret_cast<const uint8_t*>(s.data)};
    TwoDCodeOptions o{};
    o.flags = s.flags;
    o.rotation = s.rotation;
    o.append_position = s.position;
    o.append_total = s.total;
    // The draw call takes a pointer to a modifiable rectangle, so it gets a copy of the constant
    // sample.
    BarCodeRect r = s.rect;
    uint16_t e = 0;
    ASSERT_EQ(F2DCodeDraw(page.get(), &r, s.kind, 1, &item, &o, &e), 1) << s.data << " " << e;
  }
  EXPECT_EQ(testing::compare_with_golden(*page, "matrix_samples.png"), "");
}

}  // namespace
}  // namespace barsymbols
