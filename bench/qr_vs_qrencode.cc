// Times QR Code encoding of 100 and 500 characters with barsymbols' matrix
// engine beside libqrencode and zint, and prints the ratios.
// Run by hand: cmake --build --preset default --target bench_qr &&
//              build/default/bin/bench_qr
#include <qrencode.h>
#include <zint.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "forms/barcode/matrix/matrix_engine.h"
#include "forms/barcode/matrix/matrix_work.h"

namespace {

template <typename F>
double micros(int rounds, F f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
             .count() / rounds;
}

}  // namespace

int main() {
  for (int length : {100, 500}) {
    std::string data;
    while (int(data.size()) < length) data += "Bench 0123456789 QR CODE text; ";
    data.resize(size_t(length));
    const int rounds = 300;
    double ours = micros(rounds, [&] {
      barsymbols::TwoDCodeSymbol symbol;
      if (barsymbols::EncodeTwoDCode("MA," + data, barsymbols::kModel2, symbol) != 0)
        std::fprintf(stderr, "barsymbols failed\n");
    });
    double qrencode = micros(rounds, [&] {
      QRcode* code = QRcode_encodeString(data.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
      if (code == nullptr) std::fprintf(stderr, "libqrencode failed\n");
      QRcode_free(code);
    });
    double zint = micros(rounds, [&] {
      zint_symbol* s = ZBarcode_Create();
      s->symbology = BARCODE_QRCODE;
      s->option_1 = 2;
      if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.data()), length) >= ZINT_ERROR)
        std::fprintf(stderr, "zint failed\n");
      ZBarcode_Delete(s);
    });
    std::printf("%d characters: barsymbols %.0f us, libqrencode %.0f us, zint %.0f us\n", length,
                ours, qrencode, zint);
    std::printf("  ratio to libqrencode %.2f (goal: 1.00 or less), to zint %.2f\n",
                ours / qrencode, ours / zint);
  }
  return 0;
}
