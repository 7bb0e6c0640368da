// The keyword lines that have grammars of their own.
#pragma once

#include <string>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

// A MAPINFO line (kind, code = "name"): stores the name in that slot; a malformed line is ignored.
void pinf_mapinfo_line(PrintInfTbl* table, std::string_view rest);
// Out-code 51 for a new pair past the last one the table holds, else 0.
int32_t pinf_mapfont_line(PrintInfTbl* table, std::string_view rest);
// A SERIAL line (number 1 to 16, then "text"): stores the text in that slot; others are ignored.
void pinf_serial_line(PrintInfTbl* table, std::string_view rest);
// A HYPHTOP (top) or HYPHEND line: its first blank-ended word becomes that text, cut to its limit.
void pinf_hyphen_line(PrintInfTbl* table, bool top, std::string_view rest);

}  // namespace printerinfo
