// The print dialog's records as the callers keep them (PRINTDLGA and the
// DEVNAMES block its device names are in), with native pointers.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

struct PrintDlgA {
  uint32_t struct_size;
  void* owner;
  MemHandle dev_mode;
  MemHandle dev_names;
  void* dc;
  uint32_t flags;
  uint16_t from_page;
  uint16_t to_page;
  uint16_t min_page;
  uint16_t max_page;
  uint16_t copies;
  void* instance;
  intptr_t custom_data;
  void* print_hook;
  void* setup_hook;
  const char* print_template;
  const char* setup_template;
  void* print_template_handle;
  void* setup_template_handle;
};

struct PrintPageRange {
  uint32_t from_page;
  uint32_t to_page;
};

// PRINTDLGEXA: the property-sheet print dialog's record.
struct PrintDlgExA {
  uint32_t struct_size;
  void* owner;
  MemHandle dev_mode;
  MemHandle dev_names;
  void* dc;
  uint32_t flags;
  uint32_t flags2;
  uint32_t exclusion_flags;
  uint32_t page_range_count;
  uint32_t page_range_capacity;
  PrintPageRange* page_ranges;
  uint32_t min_page;
  uint32_t max_page;
  uint32_t copies;
  void* instance;
  const char* print_template;
  void* callback;
  uint32_t property_page_count;
  void* property_pages;
  uint32_t start_page;
  uint32_t result_action;
};

// Dialog flags and results.
inline constexpr uint32_t kPdAllPages = 0x0;
inline constexpr uint32_t kPdPageNums = 0x2;
inline constexpr uint32_t kPdNoPageNums = 0x8;
inline constexpr uint32_t kPdReturnDc = 0x100;
inline constexpr uint32_t kPdNoCurrentPage = 0x00800000;
inline constexpr uint32_t kStartPageGeneral = 0xFFFFFFFF;
inline constexpr uint32_t kPdResultCancel = 0;
inline constexpr uint32_t kPdResultPrint = 1;
inline constexpr uint32_t kPdResultApply = 2;

struct DevNames {         // followed by the texts; offsets in characters from its start
  uint16_t driver_offset;
  uint16_t device_offset;
  uint16_t output_offset;
  uint16_t is_default;
};

}  // namespace printplatform
