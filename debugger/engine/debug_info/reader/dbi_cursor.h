// A reading position in a unit's areas, for the reader and the record
// walks. A record never straddles two areas: stepping past the last byte of
// an area moves the cursor to the start of the next one, and past the last
// area the cursor is exhausted (no bytes left). Every read through a cursor
// first asks whether the bytes it needs lie in the current area.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct dbi_cursor {
  prg_node* unit;     // any node of the unit
  uint8_t* position;  // current record; null when exhausted
  uint8_t* end;       // last byte of the current area
  uint16_t area;      // index in the area table
  uint32_t offset;    // of the position in its area
};

// At offset 0 of area `index`; false (and exhausted) when there is none.
bool dbi_cursor_at_area(dbi_cursor& cursor, prg_node* unit, uint32_t index);
// At the place `ref` names; false (and exhausted) when it lies outside its area.
bool dbi_cursor_at_ref(dbi_cursor& cursor, prg_node* unit, dbi_ref ref);
// Forward by n bytes, or to the start of the next area when that passes the
// last byte of this one.
void dbi_cursor_advance(dbi_cursor& cursor, uint32_t n);
// The reference of the position: area 0 offset | 0x80000000, area 1 offset
// + 4, and 0 in later areas or when exhausted.
dbi_ref dbi_cursor_ref(const dbi_cursor& cursor);
// True when `n` bytes from the position lie in the current area.
bool dbi_cursor_holds(const dbi_cursor& cursor, uint32_t n);
// Bytes from the position to the end of the area (0 when exhausted).
uint32_t dbi_cursor_left(const dbi_cursor& cursor);

}  // namespace debugengine
