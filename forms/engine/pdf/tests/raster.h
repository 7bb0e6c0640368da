// A PDF page rendered by pdftoppm at 600 dots per inch without
// antialiasing, as a grey raster to measure lines, boxes and fills on.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "testing/local_processes.h"

namespace engine_testing {

inline constexpr int kRasterDpi = 600;

// A length in points as pixels of the raster.
inline int px(double points) { return static_cast<int>(points * kRasterDpi / 72.0 + 0.5); }

// One byte a pixel, 0 black.
struct Raster {
  int width = 0;
  int height = 0;
  std::string pixels;
  int at(int x, int y) const { return static_cast<uint8_t>(pixels[static_cast<size_t>(y) * width + x]); }
  // The dark pixels of column x (or row y) between two others.
  int dark_in_column(int x, int from, int to) const {
    int n = 0;
    for (int y = from; y < to; ++y) n += at(x, y) < 128;
    return n;
  }
  int dark_in_row(int y, int from, int to) const {
    int n = 0;
    for (int x = from; x < to; ++x) n += at(x, y) < 128;
    return n;
  }
  // The first dark row of column x from `from` down, -1 when none.
  int first_dark_in_column(int x, int from, int to) const {
    for (int y = from; y < to; ++y)
      if (at(x, y) < 128) return y;
    return -1;
  }
};

// The first page of `pdf`, rendered into `base`.pgm.
inline Raster render_page(const std::string& pdf, const std::string& base) {
  testing_support::command_output("pdftoppm -r " + std::to_string(kRasterDpi) +
                                  " -aa no -aaVector no -gray -singlefile '" + pdf + "' '" + base + "' 2>&1");
  std::ifstream in(base + ".pgm", std::ios::binary);
  Raster raster;
  std::string magic;
  int depth = 0;
  in >> magic >> raster.width >> raster.height >> depth;
  in.get();
  if (magic != "P5") return Raster{};
  raster.pixels.assign(static_cast<size_t>(raster.width) * raster.height, '\0');
  in.read(raster.pixels.data(), static_cast<std::streamsize>(raster.pixels.size()));
  return raster;
}

}  // namespace engine_testing
