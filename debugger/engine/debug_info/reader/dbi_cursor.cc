/*
 * Moves a cursor through a unit's areas and converts between positions and references. Placing a
 * cursor and stepping into the next area both go through dbi_cursor_at_area, which looks up the
 * area table on the unit's root. A failed placement nulls the position, and that is the exhausted
 * state the other functions test for.
 */
#include "debugger/engine/debug_info/reader/dbi_cursor.h"

namespace debugengine {
namespace {

void exhaust(dbi_cursor& cursor) {
  cursor.position = nullptr;
  cursor.end = nullptr;
  cursor.offset = 0;
}

// last_index is the index of the last byte, hence the + 1. The entry at area_count, past the
// counted ones, is taken to hold the length itself, so 0 there means empty.
uint32_t area_length(prg_node* root, uint32_t index) {
  const dbi_area& area = root->areas[index];
  return index == root->unit.area_count ? area.last_index : area.last_index + 1;
}

}  // namespace

bool dbi_cursor_at_area(dbi_cursor& cursor, prg_node* unit, uint32_t index) {
  prg_node* root = prg_root(unit);
  cursor.unit = unit;
  cursor.area = static_cast<uint16_t>(index);
  if (root->areas == nullptr || index >= dbi_area_entries(root) || root->areas[index].bytes == nullptr ||
      area_length(root, index) == 0) {
    exhaust(cursor);
    return false;
  }
  cursor.position = root->areas[index].bytes;
  cursor.end = cursor.position + area_length(root, index) - 1;
  cursor.offset = 0;
  return true;
}

bool dbi_cursor_at_ref(dbi_cursor& cursor, prg_node* unit, dbi_ref ref) {
  uint32_t index = (ref & kAreaZeroBit) != 0 ? 0 : 1;
  // 0x80000010 is offset 0x10 of area 0, and 0x14 is offset 0x10 of area 1. For area 1 a reference
  // below 4 wraps here and is rejected by the next test.
  uint32_t offset = index == 0 ? ref & ~kAreaZeroBit : ref - 4;
  if (ref == 0 || (index == 1 && ref < 4) || !dbi_cursor_at_area(cursor, unit, index)) {
    exhaust(cursor);
    return false;
  }
  if (offset > static_cast<uint32_t>(cursor.end - cursor.position)) {
    exhaust(cursor);
    return false;
  }
  cursor.position += offset;
  cursor.offset = offset;
  return true;
}

void dbi_cursor_advance(dbi_cursor& cursor, uint32_t n) {
  if (cursor.position == nullptr) return;
  // The rest of n isn't carried over: at offset 90 of 100 bytes, 9 reaches the last byte, while 10
  // or 50 both give the next area's start.
  if (n > static_cast<uint32_t>(cursor.end - cursor.position)) {
    dbi_cursor_at_area(cursor, cursor.unit, cursor.area + 1u);
    return;
  }
  cursor.position += n;
  cursor.offset += n;
}

dbi_ref dbi_cursor_ref(const dbi_cursor& cursor) {
  if (cursor.position == nullptr) return 0;
  if (cursor.area == 0) return kAreaZeroBit | cursor.offset;
  if (cursor.area == 1) return cursor.offset + 4;
  return 0;
}

bool dbi_cursor_holds(const dbi_cursor& cursor, uint32_t n) {
  // Zero is ruled out first because n - 1 would wrap.
  return cursor.position != nullptr && n != 0 && n - 1 <= static_cast<uint32_t>(cursor.end - cursor.position);
}

uint32_t dbi_cursor_left(const dbi_cursor& cursor) {
  return cursor.position == nullptr ? 0 : static_cast<uint32_t>(cursor.end - cursor.position) + 1;
}

}  // namespace debugengine
