// The inner operations of the printer information library on one table:
// keyword lookup, value setting, the eye-catcher check and the defaults.
// Out-codes: 0 done, 30 not a table, 50 not a keyword name, 51 value rejected.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/engine/print_info_table.h"

namespace printerinfo {

inline constexpr int32_t kOutOk = 0;
inline constexpr int32_t kOutNotTable = 30;
inline constexpr int32_t kOutNoKeyword = 50;
inline constexpr int32_t kOutBadValue = 51;

int32_t pinf_keyword_index(PrintInfTbl* table, const char* name, int32_t* out_code);
int32_t pinf_set_value(PrintInfTbl* table, int32_t index, const char* value, int32_t* out_code);
int32_t pinf_check_table(const PrintInfTbl* table, int32_t* out_code);
void pinf_set_default_codes(PrintInfTbl* table);
void pinf_set_default_texts(PrintInfTbl* table);

// A new table with its defaults, or null when memory is short; freed with
// pinf_free_table.
PrintInfTbl* pinf_new_table();
void pinf_free_table(PrintInfTbl* table);

// A keyword's text value slot.
char* pinf_text(PrintInfTbl* table, int32_t index);
const char* pinf_text(const PrintInfTbl* table, int32_t index);

}  // namespace printerinfo

namespace printerinfo {

// Parses a printer information text of `length` bytes (each line ending in
// a line feed) into the table; the out-code is the last one a line set.
void pinf_parse_text(PrintInfTbl* table, const char* text, size_t length, int32_t* out_code);

// A page list such as 1-3,5,9-: replaces the page selection when at least
// one item is valid, else -1 (out-code 51 for the caller).
int32_t pinf_page_ranges(PrintInfTbl* table, const char* list);

// The MAPINFO slot of a kind and code, or -1.
int32_t pinf_map_info_slot(const char* kind, const char* code);

}  // namespace printerinfo
