// Times encoding and drawing a PDF417 symbol of 1,000 mixed bytes (text,
// bytes above 127, digit runs) with barsymbols into a 600-dpi image, beside
// zint encoding and rasterising the same data at the same module size (4
// pixels, rows of 3 modules), and prints the ratio.
// Run by hand: cmake --build --preset default --target bench_pdf417 &&
//              build/default/bin/bench_pdf417
#include <zint.h>

#include <cstdio>
#include <string>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

std::string mixed_data() {
  std::string data;
  for (int i = 0; data.size() < 1000; ++i)
    data += i % 3 == 0 ? "Text and Words, " : i % 3 == 1 ? "\x90\xa0\xb0\xc0\xd0\xe0\xf0" : "123456789012345";
  data.resize(1000);
  return data;
}

}  // namespace

int main() {
  const std::string data = mixed_data();
  auto* dc = platform::gdi::DeviceContext::create_image(1500, 1000, 600, 600);
  auto draw = [&] {
    BarCodeRect r{0, 0, 1500, 1000};
    barsymbols::Pdf417Options o{};
    o.flags = barsymbols::kPdf417ModuleWidth | barsymbols::kPdf417RowHeight;
    o.module_width = 4;
    o.row_height = 12;
    uint16_t e = 0;
    if (F2DPDF417CodeDrawEx(dc, &r, data.data(), uint32_t(data.size()), &o, &e) != 1)
      std::fprintf(stderr, "barsymbols failed: %u\n", e);
  };
  double ours = barcode_bench::seconds(draw);
  double theirs = barcode_bench::seconds([&] {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_PDF417;
    s->scale = 2.0f;  // 4 pixels per module
    if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(data.data()),
                                   int(data.size()), 0) >= ZINT_ERROR)
      std::fprintf(stderr, "zint failed: %s\n", s->errtxt);
    ZBarcode_Delete(s);
  });
  platform::gdi::DeviceContext::destroy(dc);
  std::printf("PDF417, 1,000 mixed bytes at 600 dpi\n");
  barcode_bench::report(ours, theirs);
  return 0;
}
