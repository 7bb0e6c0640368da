// The worker's exit code for a 16-bit result of the network layer. Exit
// codes keep 8 bits: 33 stays 33, 65534 (no memory) becomes 254 and 65535
// (other failures) 255. A failure whose low byte is 0 ends with 255, so
// that no failure reads as success.
#pragma once

#include <cstdint>

namespace dbgworker {

inline constexpr int kNoConnection = 255;  // no connected TCP socket to serve
inline constexpr int kNoToken = 1;         // the command line has no token

constexpr int exit_code(int16_t result) {
  const unsigned value = static_cast<uint16_t>(result);
  if (value == 0) return 0;
  return (value & 0xFF) == 0 ? 255 : static_cast<int>(value & 0xFF);
}

}  // namespace dbgworker
