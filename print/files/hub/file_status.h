// The statuses the hub leaves on a print file it cannot route, and their
// report through the I/O-error service.
#pragma once

#include <cstdint>

#include "print/files/printfiles.h"

namespace printfiles {

enum class RoutingStatus {
  kNotAssigned,                         // 40 "*NO DD ST*"
  kConversionError,                     // 127, long detail "CNVER=%lX"
  kUnsupported,                         // 107 "UNSUPPORT "
};

// Sets the status on the file and reports it (QTR5IOER 256); when the
// program does not take the error the run unit ends (551). `error` is the
// conversion error's code.
void report_routing_status(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, RoutingStatus status,
                           uint32_t error = 0);

// A record operation on a print file that no OPEN routed: "NOT-OPENED",
// reported; answers -1.
int32_t report_not_opened(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

}  // namespace printfiles
