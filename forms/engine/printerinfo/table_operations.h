// The inner operations of the printer information library on one table:
// keyword lookup, value setting, the eye-catcher check and the defaults.
// Out-codes: 0 done, 10 memory, 11 disk full, 20 another file error or a
// short read, 21 not found, 30 not a table, 50 not a keyword name, 51 value
// rejected, 52 no answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/engine/print_info_table.h"

namespace printerinfo {

inline constexpr int32_t kOutOk = 0;
inline constexpr int32_t kOutNoMemory = 10;
inline constexpr int32_t kOutDiskFull = 11;
inline constexpr int32_t kOutFileError = 20;
inline constexpr int32_t kOutNotFound = 21;
inline constexpr int32_t kOutNotTable = 30;
inline constexpr int32_t kOutNoRecord = 40;
inline constexpr int32_t kOutReportFailed = 60;
inline constexpr int32_t kOutNoKeyword = 50;
inline constexpr int32_t kOutBadValue = 51;
inline constexpr int32_t kOutNoAnswer = 52;

// The index of a keyword name (REDUCTION and FONT000 to FONT255 too, nnn kept in the table); -1, out-code 50.
int32_t pinf_keyword_index(PrintInfTbl* table, const char* name, int32_t* out_code);
// Checks a value by its keyword's kind and stores it; 0 (also for no keyword), or -1, out-code 51, when refused.
int32_t pinf_set_value(PrintInfTbl* table, int32_t index, const char* value, int32_t* out_code);
// 0 when the pointer is a printer information table (its eye-catcher), else -1 with out-code 30.
int32_t pinf_check_table(const PrintInfTbl* table, int32_t* out_code);
// Sets every coded keyword to its default code, and the fixed defaults that have no keyword.
void pinf_set_default_codes(PrintInfTbl* table);
// Puts every keyword's default text into its text slot, cut to the slot.
void pinf_set_default_texts(PrintInfTbl* table);

// A new table with its defaults, or null when memory is short; freed with
// pinf_free_table (the block only) or pinf_release_table (everything the
// table owns: width tables, lists, the block, then its module context).
PrintInfTbl* pinf_new_table(ExZqTbl* context = nullptr);
// Clears the table's eye-catcher and frees its block only; null is ignored.
void pinf_free_table(PrintInfTbl* table);
// Frees the width tables, lists and block of the table, then closes its module context.
void pinf_release_table(PrintInfTbl* table);

// After a value was stored: the URL settings bytes that follow VUXCASHE!!!
// and VUXPROXYTYPE!!!, and the marks of library names a URL file chose.
void pinf_after_store(PrintInfTbl* table, int32_t index);

// Stores a text value, cut to the keyword's slot.
void pinf_put_text(PrintInfTbl* table, int32_t index, std::string_view value);
// A value longer than its keyword's limit where the keyword refuses such
// values (a path that, cut, would name another file): the keyword is
// marked refused (coded -1, empty text) and the result is true; a value
// that fits clears the mark.
bool pinf_refused_longer(PrintInfTbl* table, int32_t index, std::string_view value);
// The code of a text in a "TEXT:code,TEXT:code" list, and the text of a code.
std::optional<int32_t> pinf_choice_code(const char* accepted, std::string_view value);
// The text that a "TEXT:code" list gives a code, or none when no entry has it.
std::optional<std::string_view> pinf_choice_text(const char* accepted, int32_t code);

// A keyword's text value slot.
char* pinf_text(PrintInfTbl* table, int32_t index);
// The same slot of a table that is only read.
const char* pinf_text(const PrintInfTbl* table, int32_t index);

}  // namespace printerinfo

namespace printerinfo {

// Parses a printer information text of `length` bytes (each line ending in
// a line feed) into the table; the out-code is the last one a line set.
void pinf_parse_text(PrintInfTbl* table, const char* text, size_t length, int32_t* out_code);

// A page list such as 1-3,5,9-: replaces the page selection when at least
// one item is valid, else -1 (out-code 51 for the caller).
int32_t pinf_page_ranges(PrintInfTbl* table, const char* list);

// Copies an application record of `size` bytes into the table (texts that
// an offset puts past the size are not read).
void pinf_conv_record(PrintInfTbl* table, const void* record, size_t size);

// The MAPINFO slot of a kind and code, or -1.
int32_t pinf_map_info_slot(const char* kind, const char* code);

}  // namespace printerinfo
