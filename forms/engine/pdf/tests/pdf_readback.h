// Readers of what a PDF session wrote, for the tests of every layer that
// prints into PDF: pdfimages' list as rows of words, and a bitmap file to
// draw (pages as rasters: raster.h).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace engine_testing {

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
