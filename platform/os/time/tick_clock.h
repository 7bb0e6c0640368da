// A monotonic millisecond clock and sleeping, for waits that poll.
#pragma once

#include <cstdint>

namespace platform::os {

// Milliseconds since an arbitrary start; never goes back.
uint64_t tick_count_ms();
void sleep_ms(uint32_t milliseconds);

}  // namespace platform::os
