// The entries of the host-code library (module id 22): single bytes
// between the PC code (Shift JIS) and the host code of a session.
#pragma once

#include <cstdint>

namespace formengine {

// Directions of a conversion.
inline constexpr int32_t kHostFromPc = 0;
inline constexpr int32_t kHostToPc = 1;

extern "C" {
// One byte of the kind (0 kana, 1 and 2 Latin) converted in the direction:
// the converted byte, -1 when it has no counterpart.
using HostCheck = int32_t (*)(int32_t direction, uint8_t byte, int32_t kind);
// Converts one byte; 0, or -1 when it has no counterpart.
using HostConvert = int32_t (*)(int32_t direction, int32_t mode, uint8_t byte, uint8_t* out);
}

}  // namespace formengine
