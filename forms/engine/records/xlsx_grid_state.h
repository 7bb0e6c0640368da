// What a session keeps of the XLSX sheet grid (in `DITBL`): the grid
// settings of the printer information, the grid state of the page and the
// grid text the XLSX device reads (a 2-byte little-endian count, then the
// text).
#pragma once

#include <cstdint>

namespace formengine {

struct XlsxGridState {
  uint8_t settings_read;
  int32_t cell_base_w;      // XLSXBASEX!!!
  int32_t cell_base_h;      // XLSXBASEY!!!; 0: the form's line height / 5
  int32_t cell_min_w;       // XLSXCUSTX!!!
  int32_t cell_min_h;       // XLSXCUSTY!!!
  uint8_t grid_given;       // the printer information or form defines the grid
  uint8_t grid_done;
  uint8_t page_flags;       // 1 a grid made, 4 a given grid taken
  uint32_t grid_page;       // the page (counter + 1) the flags belong to
  void* text_handle;
  uint8_t* text;            // count, then the text
  uint32_t text_size;
};

}  // namespace formengine
