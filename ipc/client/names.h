// Names the program passes (server names of 15 bytes, LD names of 8), in
// the thread's code type: copied (system code), converted from the YMK code
// by charsetlib, or from UTF-8 to the ANSI code page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ipc/client/client_state.h"

namespace ipcclient {

// The converted field, blank-filled to `size`, or the failure (class 9
// with the converter's result, 15/3845 when charsetlib is missing).
std::optional<std::string> convert_name(int16_t code_type, const char* name, size_t size, COBCI_RESULT& failure);

// The name up to its first blank; nothing when it is empty or begins with a
// blank.
std::optional<std::string> name_before_blank(const std::string& field);

}  // namespace ipcclient
