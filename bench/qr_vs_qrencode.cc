// Times QR Code through barsymbols' entries beside libqrencode and zint:
// the layout (the size entry: encoding and measuring) of 100 and 500
// characters at level M beside their encoding, and the layout with drawing
// into the rectangle the symbol measures at 1 and 2 pixels a module beside
// libqrencode's encoding plus a plain raster of one byte a pixel (white
// quiet zone of four modules, each module row built once and copied).
// Each row is timed seven times, the sides alternated, and the medians
// printed with the ratio barsymbols / peer (goal: 1.00 or less).
// Run by hand: cmake --build --preset default --target bench_qr &&
//              build/default/bin/bench_qr
#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

constexpr int kRounds = 300;

template <typename F>
double micros(F f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
             .count() / kRounds;
}

// Medians of seven alternated timings of `ours` and `theirs`.
template <typename A, typename B>
void row(const char* what, const char* peer, A ours, B theirs) {
  std::vector<double> a, b;
  for (int k = 0; k < 7; ++k) {
    a.push_back(micros(ours));
    b.push_back(micros(theirs));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::printf("%-28s %8.1f %8.1f   %.2f   (%s)\n", what, a[3], b[3], a[3] / b[3], peer);
}

QRcode* qrencode(const std::string& data) {
  QRcode* code = QRcode_encodeString(data.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (code == nullptr) std::fprintf(stderr, "libqrencode failed\n");
  return code;
}

// libqrencode's symbol as bytes, 0 black and 255 white, `pixels` a module.
std::vector<uint8_t> raster(const QRcode* code, int pixels) {
  int modules = code->width + 8, side = modules * pixels;
  std::vector<uint8_t> image(size_t(side) * size_t(side), 255);
  for (int y = 0; y < code->width; ++y) {
    uint8_t* first = image.data() + size_t((y + 4) * pixels) * size_t(side);
    const unsigned char* in = code->data + size_t(y) * size_t(code->width);
    for (int x = 0; x < code->width; ++x)
      if (in[x] & 1) std::memset(first + (x + 4) * pixels, 0, size_t(pixels));
    for (int k = 1; k < pixels; ++k)
      std::memcpy(first + size_t(k) * size_t(side), first, size_t(side));
  }
  return image;
}

}  // namespace

int main() {
  auto* dc = platform::gdi::DeviceContext::create_image(1200, 1200, 96, 96);
  std::printf("%-28s %8s %8s   %s\n", "case", "ours us", "peer us", "ratio");
  for (int length : {100, 500}) {
    std::string data;
    while (int(data.size()) < length) data += "Bench 0123456789 QR CODE text; ";
    data.resize(size_t(length));
    barsymbols::TwoDCodeItem item{0, int32_t(data.size()),
                                  reinterpret_cast<const uint8_t*>(data.data())};
    auto options = [](int pixels) {
      barsymbols::TwoDCodeOptions o{};
      o.flags = barsymbols::k2DFlagErrorCorrection | barsymbols::k2DFlagModuleSize;
      o.error_correction = 15;
      o.module_width = o.module_height = pixels;
      return o;
    };
    auto measure = [&](int pixels, int32_t* size) {
      barsymbols::TwoDCodeOptions o = options(pixels);
      uint16_t e = 0;
      if (FGet2DCodeSize(dc, 2, 1, &item, &o, size, &e) != 1)
        std::fprintf(stderr, "size failed: %u\n", e);
    };
    char what[64];
    std::snprintf(what, sizeof what, "layout, %d chars", length);
    int32_t size[2];
    row(what, "libqrencode encoding", [&] { measure(1, size); },
        [&] { QRcode_free(qrencode(data)); });
    row(what, "zint encoding", [&] { measure(1, size); }, [&] {
      zint_symbol* s = ZBarcode_Create();
      s->symbology = BARCODE_QRCODE;
      s->option_1 = 2;
      if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()), length) >=
          ZINT_ERROR)
        std::fprintf(stderr, "zint failed\n");
      ZBarcode_Delete(s);
    });
    if (length != 100) continue;
    for (int pixels : {1, 2}) {
      measure(pixels, size);
      auto draw = [&] {
        barsymbols::TwoDCodeOptions o = options(pixels);
        BarCodeRect r{0, 0, size[0], size[1]};
        uint16_t e = 0;
        if (F2DCodeDraw(dc, &r, 2, 1, &item, &o, &e) != 1)
          std::fprintf(stderr, "draw failed: %u\n", e);
      };
      std::snprintf(what, sizeof what, "drawing, %d chars, %d px", length, pixels);
      row(what, "libqrencode + byte raster", draw, [&] {
        QRcode* code = qrencode(data);
        std::vector<uint8_t> image = raster(code, pixels);
        if (image.empty()) std::fprintf(stderr, "raster failed\n");
        QRcode_free(code);
      });
    }
  }
  platform::gdi::DeviceContext::destroy(dc);
  return 0;
}
