// The keyword lines that have grammars of their own.
#pragma once

#include <string>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

// Reads `MAPINFO kind,code = "name"` and keeps the name under the pair's slot; a line out of that shape changes nothing.
void pinf_mapinfo_line(PrintInfTbl* table, std::string_view rest);
// Out-code 51 for a new pair past the last one the table holds, else 0.
int32_t pinf_mapfont_line(PrintInfTbl* table, std::string_view rest);
// Reads a serial number line (its index 1 to 16, quoted or not, then a quoted text) into that index; others change nothing.
void pinf_serial_line(PrintInfTbl* table, std::string_view rest);
// Keeps the rest of the line up to its first blank, cut to the room, as the HYPHTOP (`top`) or HYPHEND text.
void pinf_hyphen_line(PrintInfTbl* table, bool top, std::string_view rest);

}  // namespace printerinfo
