// Reading a loaded medium: scans over its fields, drawing items and
// figures, group searches, and look-ups by name and by program data name.
// The scan state lives in the access table, so one table serves one scan at
// a time; nothing here locks (the session's thread calls them).
#pragma once

#include <cstdint>

#include "forms/engine/form_model/medium_model.h"

namespace formengine::form_model {

// Scan flags of the access table.
inline constexpr uint16_t kScanWhole = 1;    // a scan of the whole medium is under way
inline constexpr uint16_t kScanFigures = 2;  // a scan of the free figures is under way
inline constexpr uint16_t kScanRestart = 0x8000;

// Next item of the scan (mode: bit 15 starts a whole-medium scan, low bits
// 1 fields, 2 drawing items, 3 figures of the scope); null at the end.
void* get_field(PMACSTBL* table, uint16_t mode);
// Next group of `kind`, made the scope; null when none is left.
PMedGroup* get_group(PMACSTBL* table, uint16_t kind);
// The index entry of the first field or drawing item filled from the
// program data name (compared with its terminator; UCS-2 in a UCS-2 medium).
PMedIndex* program_to_field(PMACSTBL* table, const char* program_name);
// Search types: 0 group, 1 field, 2 drawing item. 0, 1 or 2 with the record
// in *result; -1 not found or another type.
int32_t search_name(void** result, PMACSTBL* table, const char* name, int32_t type);

// The engine's own accessors.
// The next figure outside groups; null at the end, the next call starting again.
PMedFigure* PMedNextFreeFigure(PMACSTBL* table);
// The first group, made the scope; null when there are none.
PMedGroup* PMedFirstGroup(PMACSTBL* table);
// Group `number`, its index copies and count: 0; -1 past the groups, or partitionless in a partitioned form.
int32_t PMedGroupAt(PMedGroup** group, PMACSTBL* table, const PMedConst* constants, uint16_t number,
                    PMedIndex** index, uint16_t* count);
// The item of the first field or drawing entry of the index at or after `start`; null if none.
PMedItem* PMedNextItem(PMACSTBL* table, PMedIndex* index, uint16_t count, uint16_t start);
// The program data name of a 6-byte item name; null when the medium has none for it.
const char* PMedFindPrgName(PMACSTBL* table, const char* item_name);
// As PMedFindPrgName, with the entry's code byte into *code (unless null).
const char* PMedFindPrgNameCode(PMACSTBL* table, const char* item_name, uint8_t* code);
// The code byte of the item's (or else the alternative's) name: 1 with no table or name, 0 unfound.
uint8_t PMedPrgNameCode(PMACSTBL* table, const char* item_name, const char* alternative);

// Clears the scope and the cursors, as finding a medium again does.
void reset_scan(PMACSTBL* table);

}  // namespace formengine::form_model
