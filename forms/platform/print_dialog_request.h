// The print dialog of the forms print engine (ExApi_PrintDlgDisp): the
// request the caller zero-fills and sets, and the chosen printer it gets
// back.
#pragma once

#include <cstdint>

#include "forms/platform/members/dialog_records.h"
#include "forms/platform/printplatform.h"

namespace printplatform {

// Options: what the caller takes over; what it does not is released.
inline constexpr uint32_t kDialogReturnDc = 1;
inline constexpr uint32_t kDialogReturnDevMode = 2;
inline constexpr uint32_t kDialogReturnDevNames = 4;

// Print ranges.
inline constexpr uint8_t kRangeAllPages = 1;      // classic dialog
inline constexpr uint8_t kRangeFromTo = 2;
inline constexpr uint8_t kRangeAllPagesEx = 5;    // property-sheet dialog
inline constexpr uint8_t kRangePageRanges = 6;

struct PrintDlgRequest {
  uint32_t options;
  void* dc;                     // out: with option 1
  void* owner;                  // null: a hidden owner window is made
  uint32_t dialog_flags;        // PD_ flags; PD_NOPAGENUMS leaves every page field alone
  MemHandle dev_mode;           // in: initial settings; out: with option 2
  MemHandle dev_names;          // in: initial printer; out: with option 4
  char printer_name[520];
  uint8_t print_range;
  uint16_t from_page;           // classic dialog
  uint16_t to_page;
  uint16_t min_page;
  uint16_t max_page;
  uint32_t min_page_ex;         // property-sheet dialog
  uint32_t max_page_ex;
  uint32_t page_range_count;
  uint32_t page_range_capacity;
  PrintPageRange* page_ranges;
};

}  // namespace printplatform

// 1 a printer was chosen, 2 cancelled (or applied without printing), 0 a
// failure: `name` holds the failing step ("CreateWindow", "PrintDlg",
// "GlobalAlloc", "GetModuleHandle", "GetProcAddress", "PrintDlgEx"; room for
// 16 characters) and `error` its error.
PRINTPLATFORM_API int32_t ExApi_PrintDlgDisp(printplatform::PrintDlgRequest* request, uint32_t* error, char* name);
