// Times drawing a GS1-128 symbol of (01)(17)(10) and a 5-digit POSTNET
// symbol with barsymbols beside zint encoding and rasterising the same data
// at the same scale, in one run, and prints each ratio.
// Run by hand: cmake --build --preset default --target bench_gs1_postnet &&
//              build/default/bin/bench_gs1_postnet
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "forms/barcode/postal/postal.h"
#include "platform/gdi/device_context.h"

namespace {

using barcode_bench::seconds;

// zint rasterises a symbology's data; 1 scale unit is 2 pixels a module.
void zint_raster(int symbology, const std::string& data, float scale) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->scale = scale;
  if (ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(data.data()),
                                 int(data.size()), 0) >= ZINT_ERROR)
    std::fprintf(stderr, "zint failed: %s\n", s->errtxt);
  ZBarcode_Delete(s);
}

}  // namespace

int main() {
  // GS1-128: 2-pixel modules, with the modulo 103 character.
  const std::string gs1 = std::string("\xF0") + "0112345678901231" "17991231" "10ABC123";
  auto* dc = platform::gdi::DeviceContext::create_image(700, 100, 96, 96);
  auto draw_gs1 = [&](uint32_t mode) {
    barcode_bench::draw_linear(dc, {0, 0, 700, 100}, barsymbols::kTypeGs1_128, gs1, mode);
  };
  double ours = seconds([&] { draw_gs1(barsymbols::kFlagFillRectangles); });
  double lines = seconds([&] { draw_gs1(0); });
  double theirs = seconds([&] { zint_raster(BARCODE_GS1_128, "[01]12345678901231[17]991231[10]ABC123", 1.0f); });
  platform::gdi::DeviceContext::destroy(dc);
  std::printf("GS1-128 (01)(17)(10):\n");
  barcode_bench::report(ours, lines, theirs);

  // POSTNET of 5 digits at 600 dpi: bars 12 pixels wide; zint at scale 6
  // draws its 1-module bars 12 pixels wide too.
  auto* postal = platform::gdi::DeviceContext::create_image(900, 100, 600, 600);
  auto draw_postnet = [&](uint32_t mode) {
    BarCodeRect r{0, 0, 899, 99};
    barsymbols::PostalOptions o{};
    o.words[0] = 0x88000000u | mode;
    uint16_t e = 0;
    if (FUspBarCodeDraw(postal, &r, "12345", &o, &e) != 1)
      std::fprintf(stderr, "barsymbols POSTNET failed: %u\n", e);
  };
  ours = seconds([&] { draw_postnet(barsymbols::kPostalFilled); });
  lines = seconds([&] { draw_postnet(0); });
  theirs = seconds([&] { zint_raster(BARCODE_POSTNET, "12345", 6.0f); });
  platform::gdi::DeviceContext::destroy(postal);
  std::printf("POSTNET 5 digits:\n");
  barcode_bench::report(ours, lines, theirs);
  return 0;
}
