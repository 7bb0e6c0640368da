// This side's environment as the peer learns it (platform, OS class, byte
// order, code type) and the peer's values of the last exchange.
#pragma once

#include <cstdint>

namespace dbgnet {

// The OS class of the system the platform presents: NT family 3 and 4 by
// major version, 5 for later ones; the other family 0, 1 or 2 (major 4, by
// minor below 10, below 90, else), 0 for another major; 1 when the version
// cannot be read.
uint16_t os_class();

// Stores this side's code type in the layer state.
void refresh_own_environment();

}  // namespace dbgnet
