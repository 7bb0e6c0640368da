// A short mutation run over F2DPDF417CodeDrawEx: data of every byte value
// and lengths 1 to 2,000, option records with rows, columns, rotations and
// module sizes at and beyond their limits. Every call ends in a symbol or
// 16 or 17; the sanitizer build catches any read beyond the data or write
// beyond the codeword and row indicator arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

struct Pdf417Mutator {
  std::mt19937 random{20261218};

  int32_t pick(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  }
  int32_t around(int32_t low, int32_t high) {
    switch (pick(0, 5)) {
      case 0: return low - pick(0, 2);
      case 1: return high + pick(0, 2);
      case 2: return pick(0, 1) ? std::numeric_limits<int32_t>::max()
                                : std::numeric_limits<int32_t>::min();
      default: return pick(low, high);
    }
  }
  std::string data() {
    int32_t length = pick(0, 3) == 0 ? pick(1, 2000) : pick(1, 60);
    int32_t style = pick(0, 3);
    std::string d;
    for (int32_t i = 0; i < length; ++i) {
      switch (style) {
        case 0: d.push_back(char(pick(0, 255))); break;
        case 1: d.push_back(char('0' + pick(0, 9))); break;
        case 2: d.push_back(pick(0, 9) ? char(pick(32, 126)) : char(pick(128, 255))); break;
        default: d.push_back(pick(0, 4) ? char('0' + pick(0, 9)) : char(pick(0, 255))); break;
      }
    }
    return d;
  }
  Pdf417Options options() {
    Pdf417Options o{};
    o.flags = uint32_t(random()) & 0x7F;
    o.module_width = pick(0, 3) ? pick(1, 3) : around(1, 8);
    o.row_height = pick(0, 3) ? pick(2, 8) : around(1, 20);
    o.rotation = pick(0, 2) ? pick(0, 3) * 90 : int32_t(random());
    o.columns = around(1, 30);
    o.rows = around(3, 90);
    return o;
  }
};

TEST(Pdf417Mutation, EverySymbolOrAnErrorCode) {
  Pdf417Mutator m;
  auto page = testing::white_page(700, 700);
  int drawn = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string data = m.data();
    Pdf417Options o = m.options();
    BarCodeRect r{m.pick(-20, 100), m.pick(-20, 100), m.pick(0, 700), m.pick(0, 700)};
    uint16_t e = 0;
    int32_t ok = F2DPDF417CodeDrawEx(page.get(), &r, data.data(), uint32_t(data.size()),
                                     m.pick(0, 9) ? &o : nullptr, &e);
    if (ok == 1) {
      ++drawn;
      continue;
    }
    EXPECT_TRUE(e == kErr2DParameter || e == kErrLayout) << "case " << i << " error " << e;
  }
  EXPECT_GT(drawn, 200);
}

}  // namespace
}  // namespace barsymbols
