// The session's settings of the field character layout, kept in DITBL.
#pragma once

#include <cstdint>

namespace formengine {

struct LayoutSettings {
  uint8_t glyph_placement;   // bit 0 cell_left, bit 1 the horizontal orient
  uint8_t dot_corr_mode;     // 0 on retry, 1 from the start, 2 never
  uint8_t centre_chars;      // characters centred vertically in the cell
  uint8_t overflow_report;   // the session reports overflows
  uint8_t overflow_error;    // overflows are errors (call trace at once)
  uint8_t overflow_information; // overflows are reported as information ("I1")
  uint8_t page_skipped;      // the current page is not printed
  uint32_t overflow_count;   // fields that overflowed in the record
};

}  // namespace formengine
