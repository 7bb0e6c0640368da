// Times encoding and drawing a 14-character Code 128 symbol with barsymbols
// beside zint encoding and rasterising the same data, and prints the ratio.
// Run by hand: cmake --build --preset default --target bench_code128 &&
//              build/default/bin/bench_code128
#include <zint.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

constexpr const char* kData = "ABC-1234567890";  // 14 characters
constexpr int kRounds = 2000;

template <typename F>
double seconds(F f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  auto* dc = platform::gdi::DeviceContext::create_image(400, 100, 96, 96);
  // Bars filled as rectangles (flag bit 2), and drawn as one-pixel lines.
  auto draw = [&](uint32_t mode) {
    BarCodeRect r{0, 0, 400, 100};
    barsymbols::BarCodeOptions o{};
    o.flags = barsymbols::kFlagAddCheck | barsymbols::kFlagModuleWidth | mode;
    o.module_width = 2;
    uint16_t e = 0;
    if (FBarCodeDraw(dc, &r, barsymbols::kTypeCode128, kData, &o, &e) != 1)
      std::fprintf(stderr, "barsymbols failed: %u\n", e);
  };
  double ours = seconds([&] { draw(barsymbols::kFlagFillRectangles); });
  double lines = seconds([&] { draw(0); });
  double theirs = seconds([&] {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_CODE128;
    s->scale = 1.0f;  // 2 pixels per module, as above
    if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(kData),
                                   int(std::strlen(kData)), 0) >= ZINT_ERROR)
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
