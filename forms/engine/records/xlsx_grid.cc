// The sheet grid's arithmetic: a field's edges, the cells between edges,
// and the grid text.
#include "forms/engine/records/xlsx_grid.h"

#include <algorithm>
#include <cstdio>

namespace formengine {

void field_edges(const GridField& f, int32_t* x, int32_t* y) {
  const int32_t a = f.column / 5, b = f.line / 5, h = f.height / 5, w = f.spacing;
  if (f.own_position) {
    *x = a;
    *y = b;
    return;
  }
  switch (f.turn) {
    case 1: *x = a - 2 * w + 2; *y = b - h + 2; break;
    case 2: *x = a - h + 2; *y = b; break;
    case 3: *x = a; *y = b; break;
    default: *x = a; *y = b - 2 * w + 2; break;
  }
}

std::vector<int32_t> cells_from_edges(std::vector<int32_t> edges, int32_t base, int32_t least) {
  std::sort(edges.begin(), edges.end());
  std::vector<int32_t> cells;
  // A base of zero would be a division by zero below.
  if (base <= 0) return cells;
  // v is the last edge kept, and the cells so far add up to it.
  int64_t v = 0;
  for (size_t i = 0; i < edges.size(); ++i) {
    const int64_t e = edges[i];
    if (e - v < least) {
      // Too close to keep apart; the last edge still closes the grid.
      if (i + 1 == edges.size() && e - v > 0) {
        // Edges 960 and 1000 with base 960 and least 144: the last 40 widen the cell to 1000.
        if (cells.empty()) cells.push_back(static_cast<int32_t>(e - v));
        else cells.back() += static_cast<int32_t>(e - v);
      }
      // v stays where it was, so the skipped distance counts towards the next edge.
      continue;
    }
    const int64_t k = (e - v) / base;
    for (int64_t n = 0; n < k; ++n) cells.push_back(base);
    v += k * base;
    const int64_t rest = e - v;
    // The remainder widens the last base cell instead of making a narrow one: an edge at 5000
    // gives four cells of 960 and one of 1160.
    if (k > 0) cells.back() += static_cast<int32_t>(rest);
    else if (rest >= least) cells.push_back(static_cast<int32_t>(rest));
    v = e;
  }
  return cells;
}

std::string grid_text(const SheetGrid& g) {
  std::string text = "XLSX-CELLBASEW=" + std::to_string(g.base_w) + "\n";
  text += "XLSX-CELLBASEH=" + std::to_string(g.base_h) + "\n";
  text += "XLSX-SHEETCOLUMN=";
  for (int32_t c : g.columns) text += std::to_string(c) + ",";
  text += "\nXLSX-SHEETLINE=";
  for (int32_t r : g.rows) text += std::to_string(r) + ",";
  text += "\n";
  for (const GridPartition& p : g.partitions) {
    char line[64];
    // The name has no terminating null; the precision of 6 keeps the read inside it.
    std::snprintf(line, sizeof line, "XLSX-PARTITION=%.6s,%d,%d\n", p.name, p.first_row, p.last_row);
    text += line;
  }
  return text;
}

}  // namespace formengine
