// The system's message texts for the Windows error numbers this platform
// produces (the numbers of the wrapped calls' error word).
#pragma once

#include <cstdint>

namespace printplatform {

// Null for a number without a text.
const char* windows_error_text(uint32_t error);

}  // namespace printplatform
