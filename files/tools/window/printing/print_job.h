// The state of one run of the dump print command: the file, the range the
// user chose, the printer and where the print stands on its page. One is
// taken zero-filled from the utility's memory registry per run.
#pragma once

#include <cstdint>

#include "files/tools/filetools.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace platform::print {
class PrintJob;
}

namespace filetoolwin {

// A range text: numbers, or a key value in the file's code set ended by two
// zero bytes. The key itself takes at most kRangeKeyLimit bytes, so the two
// zero bytes always fit.
inline constexpr uint32_t kRangeTextSize = 1026;
inline constexpr uint32_t kRangeKeyLimit = kRangeTextSize - 2;
// The count text and the number texts of the record number dialog: ten
// digits at most.
inline constexpr uint32_t kNumberTextSize = 11;
// A dump line: "OOOOOOOO " then 16 cells "XX " then 16 characters.
inline constexpr uint32_t kDumpLineWidth = 73;
inline constexpr uint32_t kDumpBytesPerLine = 16;
inline constexpr uint32_t kProgressTextSize = 1553;
// Record lengths the utility handles.
inline constexpr uint32_t kLongestRecord = 32760;

struct PrintJob {
  UtilityContext* context;
  UtilityFileBlock* file;
  uint32_t currentLength;          // bytes of the record in `record`
  uint32_t maxLength;              // the file's maximum record length
  uint32_t recordNumber;           // relative number, or the ordinal of a sequential record
  int32_t keyOfReference;          // indexed files
  platform::gdi::DeviceContext* printer;
  platform::print::PrintJob* spool;  // where the document's bytes go once it started
  int32_t currentLine;             // 1 is the first line of a page; 0 stays empty
  int32_t pageNumber;
  int32_t recordsPrinted;
  int32_t pageEndResult;           // 0, or the failure of the last page end
  int32_t lineHeight;              // device pixels
  int32_t pageHeight;
  int32_t linesPerPage;
  int32_t rangeGiven;              // 1 after the range dialog's OK
  char startText[kRangeTextSize];
  char endText[kRangeTextSize];
  char countText[kNumberTextSize];
  uint32_t startNumber;
  uint32_t endNumber;
  uint32_t count;
  char16_t lineText[kDumpLineWidth + 1];  // the dump line being printed
  char progressText[kProgressTextSize];
  platform::gdi::Font* font;       // the printer font, selected into `printer`
  uint8_t* record;                 // maxLength bytes
};

}  // namespace filetoolwin
