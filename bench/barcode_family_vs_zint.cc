// Times Code 128, Code 39, interleaved and industrial 2 of 5 and QR Code with
// barsymbols beside zint, in one run: the layout alone (barsymbols measuring
// only, zint encoding only) and the layout with drawing (barsymbols into an
// image, zint rasterising), at 1 and 2 pixels per module, with and without
// the text line. Prints one row per case: times in microseconds and the
// ratio barsymbols / zint (goal: 1.00 or less).
// Run by hand: cmake --build --preset default --target bench_barcode_family &&
//              build/default/bin/bench_barcode_family
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

using barcode_bench::kRounds;
using barcode_bench::seconds;

struct Linear {
  const char* name;
  uint32_t type;
  int zint_symbology;
  std::string data;
};

// zint: encoding alone, or encoding and rasterising at `pixels` a module.
void zint_run(int symbology, const std::string& data, int pixels, bool text, bool raster,
              int option_1 = -1) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->scale = float(pixels) / 2.0f;  // 1 scale unit is 2 pixels a module
  s->show_hrt = text ? 1 : 0;
  if (option_1 >= 0) s->option_1 = option_1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  int e = raster ? ZBarcode_Encode_and_Buffer(s, bytes, int(data.size()), 0)
                 : ZBarcode_Encode(s, bytes, int(data.size()));
  if (e >= ZINT_ERROR) std::fprintf(stderr, "zint failed: %s\n", s->errtxt);
  ZBarcode_Delete(s);
}

void row(bool shown, const char* name, int pixels, bool text, const char* what, double ours,
         double theirs) {
  if (!shown) return;
  std::printf("%-22s %d px %-9s %-7s %8.1f %8.1f   %.2f\n", name, pixels,
              text ? "text" : "no text", what, ours / kRounds * 1e6, theirs / kRounds * 1e6,
              ours / theirs);
}

}  // namespace

int main() {
  auto* dc = platform::gdi::DeviceContext::create_image(1200, 300, 96, 96);
  std::printf("%-22s %-14s %-7s %8s %8s   %s\n", "symbol", "case", "phase", "ours us", "zint us",
              "ratio");
  const Linear linears[] = {
      {"Code 128 (14 chars)", barsymbols::kTypeCode128, BARCODE_CODE128, "ABC-1234567890"},
      {"Code 39 (10 chars)", barsymbols::kTypeCode39, BARCODE_CODE39, "CODE39-123"},
      {"Interleaved 2 of 5", barsymbols::kTypeItf, BARCODE_C25INTER, "12345678901234"},
      {"Industrial 2 of 5", barsymbols::kTypeIndustrial2of5, BARCODE_C25IND, "1234567890"},
  };
  // The linear table runs twice and shows the second time: the first run
  // warms both sides up (the process's first heap growth and page faults,
  // the processor's clock), which otherwise land on whichever side's first
  // rows come first.
  for (bool shown : {false, true})
    for (const Linear& l : linears)
      for (int pixels : {1, 2})
        for (bool text : {false, true}) {
          // Bars as high as zint's default (50 modules); the drawing goes into
          // the rectangle the symbol measures, as a form's field would be.
          barsymbols::BarCodeOptions base{};
          base.flags = barsymbols::kFlagModuleWidth | barsymbols::kFlagFillRectangles |
                       barsymbols::kFlagBarHeight |
                       (text ? 0u : static_cast<uint32_t>(barsymbols::kFlagNoText));
          base.module_width = pixels;
          base.bar_height = 50 * pixels;
          BarCodeRect fitted{0, 0, 1200, 300};
          auto draw = [&](uint32_t more) {
            BarCodeRect r = more ? BarCodeRect{0, 0, 1200, 300} : fitted;
            barsymbols::BarCodeOptions o = base;
            o.flags |= more;
            uint16_t e = 0;
            if (FBarCodeDrawEx(dc, &r, l.type, l.data.data(), uint32_t(l.data.size()), &o, &e) != 1)
              std::fprintf(stderr, "barsymbols failed: %u\n", e);
            if (more) fitted = r;
          };
          row(shown, l.name, pixels, text, "layout",
              seconds([&] { draw(barsymbols::kFlagMeasureOnly); }),
              seconds([&] { zint_run(l.zint_symbology, l.data, pixels, text, false); }));
          row(shown, l.name, pixels, text, "drawing", seconds([&] { draw(0); }),
              seconds([&] { zint_run(l.zint_symbology, l.data, pixels, text, true); }));
        }
  std::string qr;
  while (qr.size() < 100) qr += "Bench 0123456789 QR CODE text; ";
  qr.resize(100);
  for (int pixels : {1, 2}) {
    barsymbols::TwoDCodeItem item{0, int32_t(qr.size()), reinterpret_cast<const uint8_t*>(qr.data())};
    barsymbols::TwoDCodeOptions o{};
    o.flags = barsymbols::k2DFlagErrorCorrection | barsymbols::k2DFlagModuleSize;
    o.error_correction = 15;
    o.module_width = o.module_height = pixels;
    uint16_t e = 0;
    int32_t size[2];
    double layout = seconds([&] {
      if (FGet2DCodeSize(dc, 2, 1, &item, &o, size, &e) != 1) std::fprintf(stderr, "size failed: %u\n", e);
    });
    row(true, "QR Code (100 chars)", pixels, false, "layout", layout,
        seconds([&] { zint_run(BARCODE_QRCODE, qr, pixels, false, false, 2); }));
    double drawing = seconds([&] {
      BarCodeRect r{0, 0, 1200, 300};
      if (F2DCodeDraw(dc, &r, 2, 1, &item, &o, &e) != 1) std::fprintf(stderr, "draw failed: %u\n", e);
    });
    row(true, "QR Code (100 chars)", pixels, false, "drawing", drawing,
        seconds([&] { zint_run(BARCODE_QRCODE, qr, pixels, false, true, 2); }));
  }
  platform::gdi::DeviceContext::destroy(dc);
  return 0;
}
