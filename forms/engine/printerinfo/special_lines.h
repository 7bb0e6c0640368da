// The keyword lines that have grammars of their own.
#pragma once

#include <string>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

void pinf_mapinfo_line(PrintInfTbl* table, std::string_view rest);
// Out-code 51 for a new pair past the last one the table holds, else 0.
int32_t pinf_mapfont_line(PrintInfTbl* table, std::string_view rest);
void pinf_serial_line(PrintInfTbl* table, std::string_view rest);
void pinf_hyphen_line(PrintInfTbl* table, bool top, std::string_view rest);

}  // namespace printerinfo
