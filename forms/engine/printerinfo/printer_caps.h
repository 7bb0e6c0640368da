// The paper sources (bins) and papers a printer offers, gathered from the
// printer's driver into one list for the check report.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printerinfo {

inline constexpr int kCapsSlot = 64;          // bytes of a bin or paper name slot
inline constexpr int kRawBinName = 24;        // characters of a bin name as the driver gives it

struct PrinterCapsList {
  printplatform::MemHandle handle;            // the one block of all arrays; null when nothing was found
  uint16_t bin_name_count;
  uint16_t paper_name_count;
  char (*bin_names)[kCapsSlot];
  char (*paper_names)[kCapsSlot];
  uint16_t bin_code_count;
  uint16_t paper_code_count;
  uint16_t* bin_codes;
  uint16_t* paper_codes;
  int32_t (*paper_sizes)[2];                  // width and length, tenths of a millimetre
  char (*raw_bin_names)[kRawBinName];
  char16_t (*raw_wide_bin_names)[kRawBinName];
};

// What the query asks: the driver in both forms (each writing at most `most`
// items and answering the count of all), the running edition and whether
// the system is a Unicode one. Tests put drivers of their own in.
struct CapsDriver {
  int32_t (*ansi)(const char* device, uint16_t capability, char* output, uint32_t most, uint32_t* error);
  int32_t (*wide)(const char16_t* device, uint16_t capability, char16_t* output, uint32_t most, uint32_t* error);
  int32_t (*edition)();
  int32_t (*unicode)(uint32_t* error);
};
// The driver of the running platform: its device capability queries, edition and Unicode test.
const CapsDriver& pinf_platform_caps_driver();

// 0, or -1 when memory runs out (the list as it was) or, for editions 7
// and 8, the driver gives more codes than it counted (the list freed).
int32_t pinf_query_printer_caps(const char* printer, PrinterCapsList* list, uint32_t* error, void* reserved,
                                ExZqTbl* context, const CapsDriver& driver = pinf_platform_caps_driver());
// Frees the list's block and empties the list; a list with no block is left as it is.
void pinf_free_printer_caps(PrinterCapsList* list);

}  // namespace printerinfo
