// Readers of what a PDF session wrote, for the tests of every layer that
// prints into PDF: a page rendered by pdftoppm without antialiasing as
// grey pixels, pdfimages' list as rows of words, and a bitmap file to
// draw.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/local_processes.h"

namespace engine_testing {

// A grey page: one byte a pixel, 0 black.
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
};

// Page `page` of a PDF file rendered at `dpi` into `base`.pgm.
inline Raster render_page(const std::string& pdf, const std::string& base, int dpi, int page = 1) {
  const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page);
  testing_support::command_output("pdftoppm -r " + std::to_string(dpi) + pages +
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

// The rows of pdfimages' list after its two heading lines.
inline std::vector<std::vector<std::string>> image_rows(const std::string& list) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(list);
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(in, line); ++skip) {
  }
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string word; words >> word;) row.push_back(word);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// A 24-bit BMP of white pixels but the top left one, which is black.
inline void write_bitmap(const std::string& path, int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  const uint32_t size = 54 + row * height;
  std::string file(size, '\0');
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool first = x == 0 && y == height - 1;   // rows go up
      for (int c = 0; c < 3; ++c) file[54 + y * row + x * 3 + c] = first ? 0 : '\xFF';
    }
  std::ofstream(path, std::ios::binary) << file;
}

}  // namespace engine_testing
