// Pages of a PDF document rendered by pdftoppm as grey rasters (one byte a
// pixel, 0 black), to look at what a page printed and where.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "testing/local_processes.h"

namespace testing_support {

struct GreyPage {
  int width = 0;
  int height = 0;
  std::string pixels;
  // The pixel's grey; -1 outside the page (or for a page not rendered).
  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return static_cast<uint8_t>(pixels[static_cast<size_t>(y) * width + x]);
  }
  // The darkest pixel of row y from x `from` to `to`, both included.
  int darkest_in_row(int y, int from, int to) const {
    int dark = 255;
    for (int x = from; x <= to; ++x) {
      const int grey = at(x, y);
      if (grey < 0) return -1;
      if (grey < dark) dark = grey;
    }
    return dark;
  }
  bool inked() const {
    for (char p : pixels)
      if (static_cast<uint8_t>(p) < 128) return true;
    return false;
  }
};

// Page `page` (from 1) of `pdf` at `dpi`, rendered into `base`.pgm; an
// empty page when it cannot be.
inline GreyPage grey_page(const std::string& pdf, const std::string& base, int page, int dpi) {
  std::remove((base + ".pgm").c_str());  // never an older page's file
  command_output("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " '" + pdf + "' '" + base + "' 2>&1");
  std::ifstream in(base + ".pgm", std::ios::binary);
  GreyPage grey;
  std::string magic;
  int depth = 0;
  in >> magic >> grey.width >> grey.height >> depth;
  in.get();
  if (magic != "P5" || grey.width <= 0 || grey.height <= 0) return GreyPage{};
  grey.pixels.assign(static_cast<size_t>(grey.width) * grey.height, '\0');
  in.read(grey.pixels.data(), static_cast<std::streamsize>(grey.pixels.size()));
  return grey;
}

}  // namespace testing_support
