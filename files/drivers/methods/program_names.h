// Names a program hands to a loaded access method in its own code set,
// turned into the ANSI code page: the maker's EBCDIC-type code sets go
// through the runtime's conversion routines.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace access_methods {

// Converts `text` of code set 8 or 24 to ANSI into `out`: 0, or the answer
// of the conversion routine that failed (-1 when the routines are not
// there).
int32_t ymk_to_ansi(PCB* pcb, uint8_t code_set, std::string_view text, std::string* out);

}  // namespace access_methods
