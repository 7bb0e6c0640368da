// The hand-over from the device's positions to the sheet's cells: a
// position falls into the grid row and column that hold it. The grid is
// the one the cell information gave for the sheet, else a fixed grid with
// rows counted from the current partition's start.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "outside/xlsxlib/book.h"

namespace meta2xlsx {
namespace {

// The sheet's limits (1,048,576 rows, 16,384 columns).
constexpr int kLastRow = 1048575;
constexpr int kLastColumn = 16383;

bool sizes_of(const std::string& list, std::vector<double>* sizes) {
  sizes->clear();
  size_t at = 0;
  while (at < list.size()) {
    const size_t comma = list.find(',', at);
    const std::string value = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    errno = 0;
    const long size = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || errno != 0 || *end != '\0' || size <= 0 || size > 1000000000L) return false;
    sizes->push_back(static_cast<double>(size));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

// The index of the cell holding `value` along sizes; past the last, cells
// of the fixed size follow.
int index_in(const std::vector<double>& sizes, double fixed, double value) {
  double edge = 0;
  for (size_t at = 0; at < sizes.size(); ++at) {
    edge += sizes[at];
    if (value < edge) return static_cast<int>(at);
  }
  const double beyond = std::floor((value - edge) / fixed);
  return beyond > kLastRow ? kLastRow : static_cast<int>(sizes.size()) + static_cast<int>(beyond);
}

}  // namespace

bool parse_grid(const std::string& text, SheetGrid* grid) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (key == "XLSX-SHEETCOLUMN" && !sizes_of(line.substr(equals + 1), &grid->columns)) return false;
    if (key == "XLSX-SHEETLINE" && !sizes_of(line.substr(equals + 1), &grid->rows)) return false;
  }
  if (grid->columns.size() > kLastColumn + 1) grid->columns.resize(kLastColumn + 1);
  if (grid->rows.size() > kLastRow + 1) grid->rows.resize(kLastRow + 1);
  return true;
}

GridPoint cell_at(const BookSettings& settings, const SheetGrid& grid, double partition_start, double x, double y) {
  const double start = partition_start > 0 ? partition_start : 0;
  GridPoint point;
  if (!grid.rows.empty()) {
    point.row = index_in(grid.rows, settings.row, y > 0 ? y : 0);
  } else {
    const int first_row = static_cast<int>(std::floor(start / settings.row));
    const double within = y > start ? y - start : 0;
    point.row = first_row + static_cast<int>(std::floor(within / settings.row));
  }
  if (!grid.columns.empty()) point.column = index_in(grid.columns, settings.column, x > 0 ? x : 0);
  else point.column = x > 0 ? static_cast<int>(std::floor(x / settings.column)) : 0;
  if (point.row > kLastRow) point.row = kLastRow;
  if (point.column > kLastColumn) point.column = kLastColumn;
  return point;
}

double within_cell(const BookSettings& settings, const SheetGrid& grid, double partition_start, double value,
                   bool down) {
  const std::vector<double>& sizes = down ? grid.rows : grid.columns;
  if (value < 0) value = 0;
  if (!sizes.empty()) {
    double edge = 0;
    for (double size : sizes) {
      if (value < edge + size) return (value - edge) / size;
      edge += size;
    }
    const double fixed = down ? settings.row : settings.column;
    return std::fmod(value - edge, fixed) / fixed;
  }
  const double size = down ? settings.row : settings.column;
  const double start = down && partition_start > 0 ? partition_start : 0;
  const double from = value > start ? value - start : value;
  return std::fmod(from, size) / size;
}

Cell& Sheet::at(const BookSettings& settings, double x, double y) {
  const GridPoint point = cell_at(settings, grid, partition_start, x, y);
  return cells[{point.row, point.column}];
}

}  // namespace meta2xlsx
