// Times encoding and drawing a mode-4 MaxiCode symbol of 90 characters with
// barsymbols into a 600-dpi image, beside zint encoding and rasterising the
// same data at about the same size (a symbol some 600 pixels across), and
// prints the ratio.
// Run by hand: cmake --build --preset default --target bench_maxicode &&
//              build/default/bin/bench_maxicode
#include <zint.h>

#include <cstdio>
#include <string>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

int main() {
  std::string data;
  for (int i = 0; data.size() < 90; ++i) data += i % 2 ? "PARCEL 12345 " : "TO: ACME CORP ";
  data.resize(90);
  auto* dc = platform::gdi::DeviceContext::create_image(700, 700, 600, 600);
  auto draw = [&] {
    BarCodeRect r{0, 0, 640, 610};
    uint16_t e = 0;
    if (F2DMaxiCodeDrawEx(dc, &r, data.data(), uint32_t(data.size()), nullptr, &e) != 1)
      std::fprintf(stderr, "barsymbols failed: %u\n", e);
  };
  int zint_width = 0;
  double ours = barcode_bench::seconds(draw);
  double theirs = barcode_bench::seconds([&] {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_MAXICODE;
    s->option_1 = 4;
    s->scale = 2.0f;  // about 600 pixels across
    if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(data.data()),
                                   int(data.size()), 0) >= ZINT_ERROR)
      std::fprintf(stderr, "zint failed: %s\n", s->errtxt);
    zint_width = s->bitmap_width;
    ZBarcode_Delete(s);
  });
  platform::gdi::DeviceContext::destroy(dc);
  std::printf("MaxiCode mode 4, 90 characters at 600 dpi (zint bitmap %d pixels wide)\n",
              zint_width);
  barcode_bench::report(ours, theirs);
  return 0;
}
