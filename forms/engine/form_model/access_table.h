// Creating, sizing, growing and releasing a medium access table and the
// tables that hang from it.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/medium_model.h"

namespace formengine::form_model {

// The loaders' error pair: a kind and a detail.
struct MediumError {
  int32_t kind = 0;
  int32_t detail = 0;
};

// Detail codes of memory failures (kind -1).
inline constexpr int32_t kNoAccessTable = -1;
inline constexpr int32_t kNoParseState = -2;
inline constexpr int32_t kNoPositionMemory = -7;
inline constexpr int32_t kNoMediumTable = -8;
// Detail of a form refused for its lines (kind -4): a first line or a
// cycle of no height.
inline constexpr int32_t kUnusableLines = -40;

// The counts a loader's counting pass gives; every table with a count
// above zero gets a block of its own.
struct TableCounts {
  uint16_t index = 0;
  uint16_t groups = 0;
  uint16_t figures = 0;
  uint16_t drawings = 0;
  uint16_t items[kItemTables] = {};
  uint16_t links = 0;
  uint16_t extensions = 0;
  uint16_t blocks = 0;       // a table only for 2 or more
  uint16_t partitions = 0;
  uint32_t initial_size = 0;
  uint32_t literal_size = 0;
  uint16_t program_names = 0;
  int32_t lines = 0;         // the line table's entries
};

// The access table with its constants from their template, its list area
// and default palette; null when memory is short.
PMACSTBL* create_access_table();
// The blocks of every counted table; the counts are stored in the access
// table and the constants. -1 (error pair (-1, kNoMediumTable)) with the
// blocks obtained so far kept for the release.
int32_t allocate_tables(PMACSTBL* table, const TableCounts& counts, MediumError* error);
// A zero-filled block of `size` bytes, null when memory is short.
void* obtain_block(MemHandle* handle, size_t size, const char* name);
// A group's own tables: its index copies, figures and program-item
// entries (32 bytes each); -1 when memory is short, what was obtained kept
// for the release.
int32_t allocate_group_tables(PMedGroup* group, uint16_t index, uint16_t figures, uint16_t program_items);
// Grows an item table (or the index, `table` = -1) by one record; records
// are reached by index, so nothing refers into the old block. -1 when
// memory is short.
int32_t grow_table(PMACSTBL* table, int item_table);
// Releases the tables in their order and zeroes their counts; the access
// table stays.
void release_tables(PMACSTBL* table);
// Releases the tables in their order, then the formdefs hand-back (unless
// `user_table`: the definition tables are the caller's), then the access
// table itself; null does nothing.
void release_medium(PMACSTBL* table, bool user_table);

// Orders index entries by their position key; equal keys keep their order.
void order_index(PMedIndex* entries, uint16_t count);

// The constants' template, for a medium that no definition has changed yet.
const PMedConst& constants_template();
// The palette a medium starts with.
const PaletteEntry* default_palette();

// Record `index` of an item table; null past its count.
PMedItem* item_at(PMACSTBL* table, int item_table, uint16_t index);
// Drawing item `index`; null past the count.
PMedItem* drawing_at(PMACSTBL* table, uint16_t index);
// The item an index entry names.
PMedItem* indexed_item(PMACSTBL* table, const PMedIndex& entry);

}  // namespace formengine::form_model
