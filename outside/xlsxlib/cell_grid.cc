// The hand-over from the device's positions to the sheet's cells: a
// position falls into the grid row and column that hold it, rows counted
// from the top of the sheet, the current partition's start first.
#include <cmath>

#include "outside/xlsxlib/book.h"

namespace meta2xlsx {

GridPoint cell_at(const BookSettings& settings, double partition_start, double x, double y) {
  const double start = partition_start > 0 ? partition_start : 0;
  const int first_row = static_cast<int>(std::floor(start / settings.row));
  const double within = y > start ? y - start : 0;
  GridPoint point;
  point.row = first_row + static_cast<int>(std::floor(within / settings.row));
  point.column = x > 0 ? static_cast<int>(std::floor(x / settings.column)) : 0;
  // The sheet's limits (1,048,576 rows, 16,384 columns).
  if (point.row > 1048575) point.row = 1048575;
  if (point.column > 16383) point.column = 16383;
  return point;
}

Cell& Sheet::at(const BookSettings& settings, double x, double y) {
  const GridPoint point = cell_at(settings, partition_start, x, y);
  return cells[{point.row, point.column}];
}

}  // namespace meta2xlsx
