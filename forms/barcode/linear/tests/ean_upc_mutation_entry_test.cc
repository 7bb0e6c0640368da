// A short mutation run over the EAN/UPC entries: random data (0 to 40
// bytes, digits and others) and option records (flags, rotations, widths up
// to INT32_MAX). Every call must end in a symbol or an error code; the
// sanitizer build catches any write outside the module list, the runs or
// the composite's block.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

struct Mutator : testing::RandomPicker {
  Mutator() : RandomPicker(20261217) {}
  // Small values mostly, now and then a large or extreme one.
  int32_t width() {
    switch (pick(0, 7)) {
      case 0: return std::numeric_limits<int32_t>::max();
      case 1: return pick(-5, 0);
      case 2: return pick(1, 1 << 20);
      default: return pick(1, 4);
    }
  }
  // Lengths the symbologies and the composite accept come up most often.
  std::string data() {
    static constexpr int32_t kLengths[] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 20};
    int32_t length = pick(0, 2) == 0 ? pick(0, 40) : kLengths[pick(0, 14)];
    std::string d;
    for (int32_t i = 0; i < length; ++i)
      d.push_back(pick(0, 30) != 0 ? char('0' + pick(0, 9)) : char(pick(1, 255)));
    return d;
  }
  BarCodeOptions options() {
    BarCodeOptions o{};
    o.flags = uint32_t(random()) & ~(pick(0, 3) != 0 ? uint32_t{kFlagMeasureOnly} : uint32_t{0});
    o.module_width = width();
    o.bar_height = width();
    o.rotation = pick(0, 3) == 0 ? int32_t(random()) : pick(0, 3) * 90;
    o.extension = width();
    o.element_ratio = uint16_t(random());
    return o;
  }
};

TEST(EanUpcMutation, EveryCallEndsInASymbolOrAnError) {
  auto page = testing::white_page(300, 300);
  Mutator m;
  const uint32_t linear_types[] = {kTypeEan1, kTypeEan8, kTypeEan13, kTypeUpcA, kTypeUpcE,
                                   kTypeAddOn};
  const uint32_t composite_types[] = {kTypeEan8, kTypeEan13, kTypeUpcA, kTypeUpcE, kTypeItf14,
                                      kTypeItf16};
  int drawn = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string data = m.data();
    BarCodeRect r{m.pick(-50, 100), m.pick(-50, 100), m.pick(0, 320), m.pick(0, 320)};
    uint16_t e = 0;
    int32_t result;
    if (round % 2 == 0) {
      BarCodeOptions o = m.options();
      uint32_t type = linear_types[m.pick(0, 5)];
      result = FBarCodeDrawEx(page.get(), &r, type, data.data(), uint32_t(data.size()), &o, &e);
    } else {
      MultiBarCodeOptions o{};
      o.flags = uint32_t(m.random());
      o.main = m.options();
      o.add_on = m.options();
      o.gap = m.width();
      uint32_t type = composite_types[m.pick(0, 5)];
      result = FMultiBarCodeDraw(page.get(), &r, type, data.c_str(), &o, &e);
    }
    ASSERT_TRUE(result == 1 || (result == 0 && e != 0)) << "round " << round << " " << data;
    drawn += result;
  }
  // The run reaches the drawing, not only the checks.
  EXPECT_GT(drawn, 50);
}

}  // namespace
}  // namespace barsymbols
