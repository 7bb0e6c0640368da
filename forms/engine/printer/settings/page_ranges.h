// The pages chosen in the print dialog, marked in the session's page
// selection bitmap (page n is bit 0x80 >> (n % 8) of byte n / 8; the bit of
// page 0 says that a selection is in force).
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/platform/print_dialog_request.h"

namespace formengine {

inline constexpr uint32_t kHighestPage = 99999;
inline constexpr uint32_t kDialogRangeCapacity = 50000;

// 0 with the selection in force, -1 with it cleared (pages marked before a
// bad range stay marked). `bitmap` holds `size` bytes.
int32_t record_page_ranges(const printplatform::PrintDlgRequest& request, uint8_t* bitmap, uint32_t size);

}  // namespace formengine
