// Repeated-value suppression: per column and line of the form the data a
// field printed there and whether it carried a marker; a field whose data
// equals that of the line above at its column, where that one carried no
// marker, repeats it and is not printed. The first line of each repeat
// block always prints. The table is bounded by the form's columns and
// lines: a position outside it never repeats.
#pragma once

#include <cstdint>
#include <string_view>

#include "forms/engine/records/record_state.h"

namespace formengine {

inline constexpr uint32_t kRepeatDataLimit = 64;

struct RepeatCell {
  uint8_t used;
  uint8_t marker;
  uint8_t length;
  uint8_t data[kRepeatDataLimit];
};

// Makes the table for a form of `columns` by `lines`; -1 when it cannot.
int32_t prepare_repeated_values(RecordState& r, int32_t columns, int32_t lines);
// Frees the table of repeated values and clears its size.
void release_repeated_values(RecordState& r);
// Records the field's data at (column, line) and tells whether it repeats
// the line above. `block_start`: the first line of a repeat block.
bool repeats(RecordState& r, int32_t column, int32_t line, std::string_view data, uint8_t marker, bool block_start);

}  // namespace formengine
