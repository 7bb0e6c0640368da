// The record lists hanging from a program node (segments, paragraph and
// section names, ...): every walk follows the stored lengths, steps over
// local-scope markers and stops at a control record or at its area's end.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct segment_record {
  int16_t section;
  uint32_t first_stmt;
  uint32_t base;
  uint32_t id_base;
};

// The next ordinary record of a list at or after `*ref` (scope markers and
// skip records passed), `length` bytes of it available: its address, with
// *ref at it; null at a control record that ends the list or at the area's
// end.
const uint8_t* rec_list_record(prg_node* node, dbi_ref* ref, uint32_t length);

// The segments of the unit in order: callback(record, index) until it
// answers false. Returns the number visited.
template <typename F>
uint32_t rec_each_segment(prg_node* node, F&& callback);

// The last segment whose first statement is not above n (zeroes when none).
void rec_segment_of(prg_node* root, uint32_t n, segment_record* segment);

// Reads segment record i (0-based) of the unit: true when it exists.
bool rec_segment_at(prg_node* node, uint32_t index, segment_record* segment);

template <typename F>
uint32_t rec_each_segment(prg_node* node, F&& callback) {
  segment_record segment{};
  uint32_t i = 0;
  for (; rec_segment_at(node, i, &segment); ++i)
    if (!callback(segment, i)) return i + 1;
  return i;
}

}  // namespace debugengine
