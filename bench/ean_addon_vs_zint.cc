// Times drawing EAN-13 with a 5-digit add-on through FMultiBarCodeDraw beside
// zint encoding and rasterising the same symbol, and prints the ratio.
// Run by hand: cmake --build --preset default --target bench_ean_addon &&
//              build/default/bin/bench_ean_addon
#include <zint.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

constexpr const char* kOurs = "490123456789412345";     // main symbol, then the add-on
constexpr const char* kZint = "4901234567894+12345";
constexpr int kRounds = 2000;

template <typename F>
double seconds(F f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
  std::printf("barsymbols: %.1f us per symbol (%.1f us in line mode)\n", ours / kRounds * 1e6,
              lines / kRounds * 1e6);
  std::printf("zint:       %.1f us per symbol\n", theirs / kRounds * 1e6);
  std::printf("ratio barsymbols / zint: %.2f (goal: 1.00 or less)\n", ours / theirs);
  return 0;
}
