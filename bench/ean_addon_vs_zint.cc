// Times drawing EAN-13 with a 5-digit add-on through FMultiBarCodeDraw beside
// zint encoding and rasterising the same symbol, and prints the ratio.
// Run by hand: cmake --build --preset default --target bench_ean_addon &&
//              build/default/bin/bench_ean_addon
#include <zint.h>

#include <cstdio>
#include <cstring>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

constexpr const char* kOurs = "490123456789412345";     // main symbol, then the add-on
constexpr const char* kZint = "4901234567894+12345";
using barcode_bench::seconds;

}  // namespace

int main() {
  auto* dc = platform::gdi::DeviceContext::create_image(400, 140, 96, 96);
  // Bars filled as rectangles (flag bit 2), and drawn as one-pixel lines.
  auto draw = [&](uint32_t mode) {
    BarCodeRect r{0, 0, 400, 140};
    barsymbols::MultiBarCodeOptions o{};
    o.main.flags = barsymbols::kFlagModuleWidth | mode;
    o.main.module_width = 2;
    uint16_t e = 0;
    if (FMultiBarCodeDraw(dc, &r, barsymbols::kTypeEan13, kOurs, &o, &e) != 1)
      std::fprintf(stderr, "barsymbols failed: %u\n", e);
  };
  double ours = seconds([&] { draw(barsymbols::kFlagFillRectangles); });
  double lines = seconds([&] { draw(0); });
  double theirs = seconds([&] {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_EANX;
    s->scale = 1.0f;  // 2 pixels per module, as above
    if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(kZint),
                                   int(std::strlen(kZint)), 0) >= ZINT_ERROR)
      std::fprintf(stderr, "zint failed: %s\n", s->errtxt);
    ZBarcode_Delete(s);
  });
  platform::gdi::DeviceContext::destroy(dc);
  barcode_bench::report(ours, lines, theirs);
  return 0;
}
