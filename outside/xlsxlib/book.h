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

// The sheet grid the cell information gives: column widths and row
// heights, 1/1440 inch. Empty: the fixed grid of the start file.
struct SheetGrid {
  std::vector<double> columns;
  std::vector<double> rows;
};

// The grid of cell information text: its "XLSX-SHEETCOLUMN=" and
// "XLSX-SHEETLINE=" lines of sizes, each ended by a comma; other lines
// are not the grid's. False for a size that is no number above 0.
bool parse_grid(const std::string& text, SheetGrid* grid);

// The cell of a position (1/1440 inch): in the sheet's grid when it has
// one (cells of the fixed size past its end), else in the fixed grid, rows
// counted from the current partition's start.
GridPoint cell_at(const BookSettings& settings, const SheetGrid& grid, double partition_start, double x, double y);

// How far into its cell a position lies along the rows (`down`) or the
// columns, as a part of the cell's size (0 up to 1).
double within_cell(const BookSettings& settings, const SheetGrid& grid, double partition_start, double value,
                   bool down);

struct Sheet {
  std::map<std::pair<int, int>, Cell> cells;
  SheetGrid grid;
  double partition_start = 0;  // of the current partition, 1/1440 inch
  Cell& at(const BookSettings& settings, double x, double y);
};

struct Book {
  BookSettings settings;
  std::vector<Sheet> sheets;
  SheetGrid next_grid;         // for the next sheet
  bool sheet_open = false;
  Sheet* current() { return sheet_open && !sheets.empty() ? &sheets.back() : nullptr; }
};

// Writes the book to `file`; 0, or -4 when the file cannot be written.
int32_t write_book(const Book& book, const char* file);

}  // namespace meta2xlsx
