// QTR7COCN: a code address of a program compiled with debugging
// information as its source position text.

#include <algorithm>
#include <cstring>

#include "runtime/checks/positions/debug_tables.h"

int32_t QTR7COCN(PROGRAM_CONTROL_AREA* area, uintptr_t address, SOURCE_POSITION_TEXT* out) {
  using namespace runchecks;
  auto* block = static_cast<const DBUG_BLOCK*>(area->debug_block);
  if (block == nullptr) return COCN_NO_LINE_TABLES;
  if (std::memcmp(block->eye_catcher, "DBUG", 4) != 0) return COCN_BAD_BLOCK;
  if ((block->flags & DBUG_LINE_TABLES) != DBUG_LINE_TABLES) return COCN_NO_LINE_TABLES;
  DebugTables tables(area, block);
  uintptr_t offset = tables.offset_of(address);
  auto unit = tables.unit_of(offset);
  if (!unit) return COCN_NOT_IN_PROGRAM;
  // Tables that break their ordering (an offset before a unit's first group
  // or a group's first entry) place the address nowhere either.
  auto position = tables.position_of(*unit, offset);
  if (!position) return COCN_NOT_IN_PROGRAM;
  char buffer[32];
  std::string_view text = format_position(*position, buffer);
  // A caller that gives its capacity in the length gets no more than that;
  // the length says how long the whole text is.
  size_t room = out->length != 0 ? out->length : text.size();
  std::memcpy(out->text, text.data(), std::min(room, text.size()));
  out->length = static_cast<uint16_t>(text.size());
  return (block->flags & DBUG_EXACT_STATEMENTS) ? COCN_EXACT : COCN_INEXACT;
}
