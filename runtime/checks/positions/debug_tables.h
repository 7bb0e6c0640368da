// Reading a program's debugging information tables (the DBUG block's
// program range table and line group table), in both of their forms:
// relative tables (offsets from the program's load base, each table one
// piece bounded by its length word) and chained tables (addresses, each
// table a chain of chunks, each chunk bounded by its own length word and
// followed by the address of the next chunk). Every read stays inside the
// table or chunk it belongs to, and chain walks are bounded, so a damaged
// table gives "not found" rather than a read out of bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/checks/runchecks.h"

namespace runchecks {

// A place in a table: the chunk (in the relative form, the whole table) and
// a byte position inside it.
struct TablePlace {
  const uint8_t* chunk = nullptr;
  uint32_t position = 0;
};

class TableChain {
 public:
  TableChain(const uint8_t* first, bool chained) : first_(first), chained_(chained) {}
  const uint8_t* first() const { return first_; }
  uint32_t length_of(const uint8_t* chunk) const;
  // The chunk after `chunk`; null at the end (always in the relative form).
  const uint8_t* next_of(const uint8_t* chunk) const;
  // Whether `size` bytes at the place lie inside its chunk.
  bool holds(TablePlace place, uint32_t size) const;
  // Moves to the next entry of `size` bytes, crossing to the next chunk
  // (whose first entry follows its length word) when this one is used up.
  bool advance(TablePlace& place, uint32_t size) const;
  // The chunk, from `from` on, that encloses `address`.
  std::optional<TablePlace> place_of(const uint8_t* from, const uint8_t* address) const;

 private:
  const uint8_t* first_;
  bool chained_;
};

struct ProgramUnit {
  uint32_t index;
  uintptr_t start;                      // offset from the base, or the address
  uint8_t kind;                         // UNIT_*
};

struct SourcePosition {
  int16_t copy_book;
  uint32_t line;
  int16_t statement;
};

class DebugTables {
 public:
  DebugTables(const PROGRAM_CONTROL_AREA* area, const DBUG_BLOCK* block);
  bool chained() const { return chained_; }
  // The offset the tables compare with a code address.
  uintptr_t offset_of(uintptr_t address) const;
  // The unit whose code holds `offset` (both ends of the unit included).
  std::optional<ProgramUnit> unit_of(uintptr_t offset) const;
  std::optional<ProgramUnit> first_unit() const;
  // The source position of `offset` inside `unit`; nothing when the
  // offset lies before the unit's first group or a group's first entry.
  std::optional<SourcePosition> position_of(const ProgramUnit& unit, uintptr_t offset) const;
  // The n-th counted name (from 0) of the name list after the unit entries.
  std::optional<std::string_view> name(uint32_t number) const;

 private:
  uint32_t range_entry_size() const { return chained_ ? CHAINED_RANGE_ENTRY_SIZE : RANGE_ENTRY_SIZE; }
  uint32_t pair_size() const { return chained_ ? CHAINED_GROUP_PAIR_SIZE : GROUP_PAIR_SIZE; }
  std::optional<TablePlace> group_list(uint32_t unit, uint32_t* count) const;
  // The number of units the program range table gives (bounded).
  std::optional<uint32_t> unit_count() const;
  const uint8_t* table_address(uintptr_t word) const;

  const PROGRAM_CONTROL_AREA* area_;
  bool chained_;
  TableChain ranges_;
  TableChain groups_;
};

// Whole-text source position: "125.2", or "3-17.1" with a copy-book number.
std::string_view format_position(const SourcePosition& position, char (&buffer)[32]);

}  // namespace runchecks
