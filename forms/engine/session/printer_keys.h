// The printer information keywords the session reads, by their fixed index
// in the table's coded values.
#pragma once

#include <cstdint>

#include "forms/engine/print_info_table.h"

namespace formengine::printerinfo_index {

inline constexpr int kPrtacs = 5;
inline constexpr int kPrtlpi = 14;        // lines per inch, 0 when not given
inline constexpr int kMeddir = 27;
inline constexpr int kMedcnt = 28;        // nodes of the medium table
inline constexpr int kMedsuf = 29;
inline constexpr int kPrtdot = 31;        // line pitch in dots, 0 when not given
inline constexpr int kPrthold = 71;       // "Y": abort the job when a write fails
inline constexpr int kPrtdialg = 73;      // "Y": the owner window must be a window
inline constexpr int kStream = 128;
inline constexpr int kUcstype = 134;      // UCS-2 byte order: 1 little-endian, 2 big-endian
inline constexpr int kInitrestraint = 166;  // "N" (coded 1): reads return at once
inline constexpr int kIntmedcode = 178;
inline constexpr int kUniqdate = 228;     // "Y": the job date is the fixed date of @ZEV_JOBDATE

inline int32_t code(const PrintInfTbl* table, int index) { return table->codes[index]; }

}  // namespace formengine::printerinfo_index
