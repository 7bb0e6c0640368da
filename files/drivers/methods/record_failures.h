// The rows of the record operations' result tables that the drivers over a
// loaded access method (the database ISAM library's, Btrieve's) map alike.
#pragma once

#include <cstdint>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {

// A failure of the call itself (a negative feedback): result 3 with the
// access method's text for it, reported; -1.
int32_t report_call_error(const Frame& frame, FileControlBlock* file, int32_t feedback);
// The rows the keyed drivers' tables (indexed, relative) share: the end
// (10 "*AT END* " for a READ in sequence, else 18), 0x7F02, 0x7F04, the
// locks (a locked record keeps the position valid, and so does 0x7F05 with
// `exclusive_keeps_position`), 0x7F06 (no space), 0x7F08, 0x7F11, then
// set_shared_failure's. The caller reports.
void set_keyed_failure(const Frame& frame, FileControlBlock* file, FileWorkArea& header, int32_t feedback,
                       bool exclusive_keeps_position = true);
// The rows every driver's table shares: 0x7F15, 0x7F16, 0x7F19, 0x7F20,
// 0x7F21 and any code the driver does not know (request 64's answer and
// text). The caller reports.
void set_shared_failure(const Frame& frame, FileControlBlock* file, int32_t feedback);

}  // namespace recdrivers
