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

// The result of a record operation a print file does not allow, by its
// statement code: 37 WRITE, 36 READ and START, 38 REWRITE and DELETE, else 0.
int16_t not_allowed_result(uint8_t statement_code);

// The status of a record operation that reached a driver's main entry
// through an operation slot: 52 "BLKED-FILE" when the file's work area is
// blocked, else the not-allowed result with "OPEN-MODE " (the file is open)
// or "NOT-OPENED". The error flag is cleared first and set with a result.
void set_not_allowed_status(FileControlBlock* file, const FileWorkArea* work_area);

// A record operation on a print file that no OPEN routed: "NOT-OPENED",
// reported; answers -1.
int32_t report_not_opened(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

}  // namespace printfiles
