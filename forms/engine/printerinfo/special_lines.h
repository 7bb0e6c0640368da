// The keyword lines that have grammars of their own.
#pragma once

#include <string>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {

// ` FORMSIZE,A4 = "A4 sheet"`: the quoted name goes to map_info at the
// slot of the two words; an unknown pair or a line that breaks off early
// is ignored.
void pinf_mapinfo_line(PrintInfTbl* table, std::string_view rest);
// Out-code 51 for a new pair past the last one the table holds, else 0.
int32_t pinf_mapfont_line(PrintInfTbl* table, std::string_view rest);
// ` 3 "AB-1234"` or ` "3" "AB-1234"`: the quoted text goes to
// serial_numbers[2]; a number outside 1 to kSerialSlots or a line that
// breaks off early is ignored.
void pinf_serial_line(PrintInfTbl* table, std::string_view rest);
// ` ,.)`: the first word, up to a blank, tab or CR, at most kHyphenLimit
// bytes, becomes hyphen_top (`top`) or hyphen_end.
void pinf_hyphen_line(PrintInfTbl* table, bool top, std::string_view rest);

}  // namespace printerinfo
