// The book the library builds in memory while the device draws: sheets of
// cells keyed by grid row and column, each with its text, font, alignment,
// borders and fill. Written with libxlsxwriter at the end of the book.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "outside/xlsxlib/book_settings.h"

namespace meta2xlsx {

enum Side : int { kTop, kBottom, kLeft, kRight };

struct Cell {
  std::string text;        // UTF-8
  bool has_text = false;
  std::string font;        // UTF-8
  double size = 0;         // points
  bool bold = false, italic = false, underline = false, strike = false;
  int align = 0, valign = 0, rotation = 0;
  uint32_t colour = 0;     // 0xRRGGBB of the text
  int border[4] = {};      // libxlsxwriter border styles
  uint32_t border_colour[4] = {};
  int pattern = 0;         // libxlsxwriter pattern, 0 none
  uint32_t fill = 0;
};

struct GridPoint {
  int row;
  int column;
};

// The cell of a position (1/1440 inch) in the current partition's grid.
GridPoint cell_at(const BookSettings& settings, double partition_start, double x, double y);

struct Sheet {
  std::map<std::pair<int, int>, Cell> cells;
  double partition_start = 0;  // of the current partition, 1/1440 inch
  Cell& at(const BookSettings& settings, double x, double y);
};

struct Book {
  BookSettings settings;
  std::vector<Sheet> sheets;
  bool sheet_open = false;
  Sheet* current() { return sheet_open && !sheets.empty() ? &sheets.back() : nullptr; }
};

// Writes the book to `file`; 0, or -4 when the file cannot be written.
int32_t write_book(const Book& book, const char* file);

}  // namespace meta2xlsx
