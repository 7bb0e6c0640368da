// Times encoding and drawing a 14-character Code 128 symbol with barsymbols
// beside zint encoding and rasterising the same data, and prints the ratio.
// Run by hand: cmake --build --preset default --target bench_code128 &&
//              build/default/bin/bench_code128
#include <zint.h>

#include <cstdio>
#include <cstring>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

constexpr const char* kData = "ABC-1234567890";  // 14 characters
using barcode_bench::seconds;

}  // namespace

int main() {
  auto* dc = platform::gdi::DeviceContext::create_image(400, 100, 96, 96);
  // Bars filled as rectangles (flag bit 2), and drawn as one-pixel lines.
  auto draw = [&](uint32_t mode) {
    barcode_bench::draw_linear(dc, {0, 0, 400, 100}, barsymbols::kTypeCode128, kData, mode);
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
  barcode_bench::report(ours, lines, theirs);
  return 0;
}
