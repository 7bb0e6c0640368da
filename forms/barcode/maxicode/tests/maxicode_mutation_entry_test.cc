// A short mutation run over F2DMaxiCodeDrawEx: data of every byte value and
// lengths 1 to 2,000, broken structured carrier headers and fields, option
// records with modes, rotations and rectangles at and beyond their limits.
// Every call ends in a symbol or 16, 17 or 19; the sanitizer build catches
// any read beyond the data or write beyond the message.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

struct MaxiMutator {
  testing::RandomPicker p{20261218};

  std::string digits(int32_t n) {
    std::string d;
    for (int32_t i = 0; i < n; ++i) d.push_back(p.pick(0, 7) ? char('0' + p.pick(0, 9)) : char(p.pick(0, 255)));
    return d;
  }
  std::string carrier() {
    const std::string gs = "\x1d";
    std::string d;
    if (p.pick(0, 1)) d = std::string("[)>\x1e" "01\x1d").substr(0, size_t(p.pick(5, 7))) + digits(p.pick(0, 3));
    d += (p.pick(0, 1) ? digits(p.pick(0, 11)) : "AB:C 1/" + digits(p.pick(0, 3))) + gs;
    d += digits(p.pick(0, 5)) + (p.pick(0, 3) ? gs : "") + digits(p.pick(0, 5)) + gs;
    return d + bytes(p.pick(0, 130));
  }
  std::string bytes(int32_t n) {
    std::string d;
    int32_t style = p.pick(0, 2);
    for (int32_t i = 0; i < n; ++i)
      d.push_back(style == 0   ? char(p.pick(0, 255))
                  : style == 1 ? char('0' + p.pick(0, 9))
                               : char(p.pick(0, 9) ? p.pick(32, 126) : p.pick(128, 255)));
    return d;
  }
  std::string data() {
    if (p.pick(0, 2) == 0) return carrier();
    return bytes(p.pick(0, 4) == 0 ? p.pick(1, 2000) : p.pick(1, 100));
  }
  MaxiCodeOptions options() {
    return {uint32_t(p.random()) & 0x1F, p.pick(0, 5) ? p.pick(0, 2) : p.pick(-2, 4),
            p.pick(0, 2) ? p.pick(0, 3) * 90 : int32_t(p.random())};
  }
  int32_t coordinate() {
    switch (p.pick(0, 9)) {
      case 0: return p.pick(0, 1) ? INT32_MAX : INT32_MIN;
      case 1: return p.pick(-3, 3);
      default: return p.pick(-20, 700);
    }
  }
};

TEST(MaxiCodeMutation, EverySymbolOrAnErrorCode) {
  MaxiMutator m;
  auto page = testing::white_page(700, 700);
  int drawn = 0;
  for (int i = 0; i < 1500; ++i) {
    std::string data = m.data();
    MaxiCodeOptions o = m.options();
    BarCodeRect r{m.coordinate(), m.coordinate(), m.coordinate(), m.coordinate()};
    uint16_t e = 0;
    int32_t ok = F2DMaxiCodeDrawEx(page.get(), &r, data.data(), uint32_t(data.size()),
                                   m.p.pick(0, 9) ? &o : nullptr, &e);
    if (ok == 1) {
      ++drawn;
      continue;
    }
    EXPECT_TRUE(e == kErr2DParameter || e == kErrLayout || e == kErrMatrixTooSmall)
        << "case " << i << " error " << e;
  }
  EXPECT_GT(drawn, 150);
}

}  // namespace
}  // namespace barsymbols
