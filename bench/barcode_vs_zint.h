// What the bar code benchmarks share: timing a round of calls and printing
// barsymbols' times beside zint's with their ratio.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "forms/barcode/barcode.h"

namespace barcode_bench {

constexpr int kRounds = 2000;

template <typename F>
double seconds(F f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Draws `data` with 2-pixel modules and the check character into `rect`,
// flags `mode` added; reports a failure on standard error.
inline void draw_linear(barsymbols::Hdc dc, BarCodeRect rect, uint32_t type,
                        const std::string& data, uint32_t mode) {
  barsymbols::BarCodeOptions o{};
  o.flags = barsymbols::kFlagAddCheck | barsymbols::kFlagModuleWidth | mode;
  o.module_width = 2;
  uint16_t e = 0;
  if (FBarCodeDrawEx(dc, &rect, type, data.data(), uint32_t(data.size()), &o, &e) != 1)
    std::fprintf(stderr, "barsymbols failed: %u\n", e);
}

// `ours` with bars filled as rectangles, `lines` drawn as one-pixel lines.
inline void report(double ours, double lines, double theirs) {
  std::printf("barsymbols: %.1f us per symbol (%.1f us in line mode)\n", ours / kRounds * 1e6,
              lines / kRounds * 1e6);
  std::printf("zint:       %.1f us per symbol\n", theirs / kRounds * 1e6);
  std::printf("ratio barsymbols / zint: %.2f (goal: 1.00 or less)\n", ours / theirs);
}

// The same without a line mode (the two-dimensional symbols).
inline void report(double ours, double theirs) {
  std::printf("barsymbols: %.1f us per symbol\n", ours / kRounds * 1e6);
  std::printf("zint:       %.1f us per symbol\n", theirs / kRounds * 1e6);
  std::printf("ratio barsymbols / zint: %.2f (goal: 1.00 or less)\n", ours / theirs);
}

}  // namespace barcode_bench
