/*
 * Parses arbitrary bytes as settings and again as a grid, then looks up far coordinates with both;
 * the lookups run on whatever parse_settings left, since its outcome isn't checked.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/xlsxlib/book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  meta2xlsx::BookSettings settings;
  std::string problem;
  const std::string text(reinterpret_cast<const char*>(data), size);
  meta2xlsx::parse_settings(text, &settings, &problem);
  // The same bytes as the cell information of a sheet.
  meta2xlsx::SheetGrid grid;
  if (meta2xlsx::parse_grid(text, &grid)) {
    meta2xlsx::cell_at(settings, grid, 0, 1e6, 1e6);
    meta2xlsx::within_cell(settings, grid, 0, 1e6, true);
  }
  return 0;
}
