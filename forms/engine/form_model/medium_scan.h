// Reading a loaded medium: scans over its fields, drawing items and
// figures, group searches, and look-ups by name and by program data name.
// The scan state lives in the access table, so one table serves one scan at
// a time; nothing here locks (the session's thread calls them).
#pragma once

#include <cstdint>

#include "forms/engine/form_model/medium_model.h"

namespace formengine::media {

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
PMedFigure* PMedNextFreeFigure(PMACSTBL* table);
PMedGroup* PMedFirstGroup(PMACSTBL* table);
int32_t PMedGroupAt(PMedGroup** group, PMACSTBL* table, const PMedConst* constants, uint16_t number,
                    PMedIndex** index, uint16_t* count);
PMedItem* PMedNextItem(PMACSTBL* table, PMedIndex* index, uint16_t count, uint16_t start);
const char* PMedFindPrgName(PMACSTBL* table, const char* item_name);
const char* PMedFindPrgNameCode(PMACSTBL* table, const char* item_name, uint8_t* code);
uint8_t PMedPrgNameCode(PMACSTBL* table, const char* item_name, const char* alternative);

// Clears the scope and the cursors, as finding a medium again does.
void reset_scan(PMACSTBL* table);

}  // namespace formengine::media
