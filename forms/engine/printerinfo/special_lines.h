// The keyword lines that have grammars of their own.
#pragma once

#include <string>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

// Parses `kind,code = "name"` and puts the name into the table's map_info entry that pinf_map_info_slot gives the pair; a line of any other shape leaves the table as it was.
void pinf_mapinfo_line(PrintInfTbl* table, std::string_view rest);
// Out-code 51 for a new pair past the last one the table holds, else 0.
int32_t pinf_mapfont_line(PrintInfTbl* table, std::string_view rest);
// Parses a number from 1 to kSerialSlots, quoted or bare, then a quoted text, and puts the text into serial_numbers[number - 1]; a line of any other shape leaves the table as it was.
void pinf_serial_line(PrintInfTbl* table, std::string_view rest);
// Puts the line's first word (up to a blank), cut to kHyphenLimit, into hyphen_top when `top` is set, else into hyphen_end.
void pinf_hyphen_line(PrintInfTbl* table, bool top, std::string_view rest);

}  // namespace printerinfo
