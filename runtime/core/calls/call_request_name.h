// The program name of a dynamic CALL or CANCEL request, in the ANSI code
// page, taken from the caller's field by the caller's code set.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/runcore.h"

namespace runcore {

struct CallName {
  std::string ansi;          // empty: no program name
  bool converted = true;     // false: the name could not be converted
  uint32_t error = 0;        // then the system error code (-1: a character without an ANSI form)
};

// Codes 0, 8, 12 and 16. A name of the maker's code set that cannot be
// converted ends the run (message 82).
CallName call_request_name(PCB* pcb, const PROGRAM_CONTROL_AREA* area, const DYNAMIC_CALL_REQUEST* request);

// Codes 24 and 32: the bytes as they stand, with the 16-bit length.
CallName raw_request_name(const DYNAMIC_CALL_REQUEST* request);

}  // namespace runcore
