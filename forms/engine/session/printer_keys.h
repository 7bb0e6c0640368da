// The printer information keywords the session reads, by their fixed index
// in the table's coded values.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/print_info_table.h"

namespace formengine::printerinfo_index {

inline constexpr int kPrtacs = 5;
inline constexpr int kPrtform = 7;        // print format, 6 when not given
inline constexpr int kFormkind = 8;
inline constexpr int kSuply = 9;          // paper feed
inline constexpr int kFormsize = 10;      // paper size
inline constexpr int kPrtlpi = 14;        // lines per inch, 0 when not given
inline constexpr int kMeddir = 27;
inline constexpr int kMedcnt = 28;        // nodes of the medium table
inline constexpr int kMedsuf = 29;
inline constexpr int kSide = 17;          // 256 one side, 512 and 768 duplex
inline constexpr int kBsup = 18;          // binding switch
inline constexpr int kOffset = 48;
inline constexpr int kUnload = 52;
inline constexpr int kPrtposx = 53;       // origin in columns
inline constexpr int kPrtposy = 54;       // origin in lines
inline constexpr int kPrtmposx = 55;      // origin in 0.1 mm
inline constexpr int kPrtmposy = 56;
inline constexpr int kFntlog = 38;        // "Y": the font log
inline constexpr int kPrtfont = 40;       // FAC (1): FONTFACE is the common font
inline constexpr int kTrclog = 49;        // "Y": the trace log
inline constexpr int kPrtlog = 50;        // "Y": the print-method log
inline constexpr int kErrlog = 75;        // "Y": the error log
inline constexpr int kOvlstop = 76;       // "N" (coded 1): a failed overlay does not stop the page
inline constexpr int kMediamode = 136;    // images sized by 0 the device's, 1 the screen's, 2 their own resolution
inline constexpr int kMediadpix = 209;    // the images' own resolution, -1 when not given
inline constexpr int kMediadpiy = 210;
inline constexpr int kPrtdot = 31;        // line pitch in dots, 0 when not given
inline constexpr int kPrthold = 71;       // "Y": abort the job when a write fails
inline constexpr int kPrtdialg = 73;      // "Y": the owner window must be a window
inline constexpr int kPapersizex = 109;   // custom paper in 0.1 mm
inline constexpr int kPapersizey = 110;
inline constexpr int kAlllog = 118;
inline constexpr int kRetrytimes = 119;
inline constexpr int kRetryintvl = 120;   // 100 ms units
inline constexpr int kStream = 128;
inline constexpr int kUcstype = 134;      // UCS-2 byte order: 1 little-endian, 2 big-endian
inline constexpr int kInitrestraint = 166;  // "N" (coded 1): reads return at once
inline constexpr int kIntmedcode = 178;
inline constexpr int kPrtpagedgt = 141;   // page-number digits: 3, 4 or 5
inline constexpr int kPreview = 169;
inline constexpr int kReccntlprior = 173;  // "Y" (coded 1): record control first
inline constexpr int kXmldelleadspace = 222;  // "N" (coded 1): leading spaces of XML values kept
inline constexpr int kUniqdate = 228;     // "Y": the job date is the fixed date of @ZEV_JOBDATE
inline constexpr int kAlltimelog = 232;   // the observation setting: level, bit 4 API timing

// The coded value the table holds for the keyword at one of the fixed indexes above.
inline int32_t code(const PrintInfTbl* table, int index) { return table->codes[index]; }

// A keyword's text value, cut to fit `size` bytes with its terminator.
inline void text(const PrintInfTbl* table, const char* keyword, char* answer, size_t size) {
  char value[printerinfo::kListEntrySize] = {};
  int32_t ignored = 0;
  ZelpEnvRead(const_cast<PrintInfTbl*>(table), keyword, value, nullptr, &ignored);
  const size_t length = strnlen(value, (size < sizeof value ? size : sizeof value) - 1);
  std::memcpy(answer, value, length);
  answer[length] = '\0';
}

}  // namespace formengine::printerinfo_index
