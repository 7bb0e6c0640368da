/*
 * Remembers what was last recorded at each column and line, in one allocated block owned by the
 * RecordState, so that a field can be compared with the line above it. The table has to be
 * prepared first; without one, as after a release, no position repeats.
 */
#include "forms/engine/records/repeated_values.h"

#include <algorithm>
#include <cstring>

#include "forms/engine/session/pending_parts.h"

namespace formengine {

inline constexpr int32_t kRepeatCellLimit = 1 << 20;

int32_t prepare_repeated_values(RecordState& r, int32_t columns, int32_t lines) {
  release_repeated_values(r);
  // A form without columns or lines is no error: it gets no table, and its fields all print.
  if (columns <= 0 || lines <= 0) return 0;
  // Multiplied in 64 bits so the product cannot overflow; the limit also keeps the byte size
  // within uint32_t, as 1048576 cells of 67 bytes are 70254592.
  if (int64_t{columns} * lines > kRepeatCellLimit) return -1;
  RepeatCell* cells = nullptr;
  const auto size = static_cast<uint32_t>(sizeof(RepeatCell) * static_cast<size_t>(columns) * lines);
  printplatform::ZqSpgetList list[] = {{&cells, size}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  r.repeat_handle = allocate_block(list, &error, "records_repeat_table");
  if (r.repeat_handle == nullptr) return -1;
  std::memset(cells, 0, size);
  r.repeat_cells = cells;
  r.repeat_columns = columns;
  r.repeat_lines = lines;
  return 0;
}

void release_repeated_values(RecordState& r) {
  if (r.repeat_handle != nullptr) ExZqMemSpdel(r.repeat_handle);
  r.repeat_handle = nullptr;
  r.repeat_cells = nullptr;
  r.repeat_columns = r.repeat_lines = 0;
}

bool repeats(RecordState& r, int32_t column, int32_t line, std::string_view data, uint8_t marker, bool block_start) {
  if (r.repeat_cells == nullptr || column < 0 || line < 0 || column >= r.repeat_columns || line >= r.repeat_lines)
    return false;
  RepeatCell& here = r.repeat_cells[static_cast<size_t>(line) * r.repeat_columns + column];
  const size_t length = std::min<size_t>(data.size(), kRepeatDataLimit);
  here.used = 1;
  here.marker = marker;
  here.length = static_cast<uint8_t>(length);
  std::memcpy(here.data, data.data(), length);
  // The cell is filled before this test, so a line that prints regardless still serves the next
  // line's comparison.
  if (block_start || line == 0) return false;
  const RepeatCell& above = r.repeat_cells[static_cast<size_t>(line - 1) * r.repeat_columns + column];
  return above.used != 0 && above.marker == 0 && above.length == length && data.size() <= kRepeatDataLimit &&
         std::memcmp(above.data, data.data(), length) == 0;
}

}  // namespace formengine
