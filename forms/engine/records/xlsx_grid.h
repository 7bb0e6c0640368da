// The sheet grid of XLSX output: column widths and row heights derived from
// the positions of the form's fields, and the rows of each partition, as
// the text the XLSX device reads before the first record of a page. Grid
// values are in 1/1440 inch (engine units / 5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/engine/session/session_block.h"

namespace formengine {

// One field as the grid sees it (engine units): its position, height and
// spacing, its quarter turn, and whether it stands at its own position.
struct GridField {
  int32_t column;
  int32_t line;
  int32_t height;
  int32_t spacing;
  uint8_t turn;
  bool own_position;
};

struct GridPartition {
  char name[6];
  int32_t first_row;   // from 1
  int32_t last_row;
};

struct SheetGrid {
  int32_t base_w = 0, base_h = 0;
  std::vector<int32_t> columns;
  std::vector<int32_t> rows;
  std::vector<GridPartition> partitions;
};

// The column edge (x) and row edge (y) of a field.
void field_edges(const GridField& f, int32_t* x, int32_t* y);
// The cells between sorted edges with base size `base` and smallest cell
// `least`; `edges` is sorted here.
std::vector<int32_t> cells_from_edges(std::vector<int32_t> edges, int32_t base, int32_t least);
// The grid text: "XLSX-CELLBASEW=", "XLSX-CELLBASEH=", "XLSX-SHEETCOLUMN=",
// "XLSX-SHEETLINE=" and one "XLSX-PARTITION=" line per partition.
std::string grid_text(const SheetGrid& grid);

// Frees the session's grid text (at close).
void xlsx_grid_free(Ditbl* ditbl);

}  // namespace formengine

extern "C" {
// Decides the page's sheet grid before its first record on XLSX output: 0 or -1.
int32_t zqccm440_xlsCellDef(ZqErrCtx* ctx, formengine::Zelct* session);
// Makes the sheet grid from the form's fields: 0 made, 1 none for this form, -1 out of memory.
int32_t zqccm441_xlsCellAutoMake(ZqErrCtx* ctx, formengine::Zelct* session);
}
