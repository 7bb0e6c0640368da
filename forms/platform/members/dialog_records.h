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

struct DevNames {         // followed by the texts; offsets in characters from its start
  uint16_t driver_offset;
  uint16_t device_offset;
  uint16_t output_offset;
  uint16_t is_default;
};

}  // namespace printplatform
