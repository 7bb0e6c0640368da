// A monotonic millisecond clock and sleeping, for waits that poll.
#pragma once

#include <cstdint>

namespace platform::os {

// Milliseconds since an arbitrary start; never goes back.
uint64_t tick_count_ms();
// The same clock as the kernel saw it at its last timer tick: far cheaper
// to read, never ahead of tick_count_ms, and behind it by less than
// coarse_tick_lag_ms (a timer tick and the rounding to milliseconds).
uint64_t coarse_tick_count_ms();
uint32_t coarse_tick_lag_ms();
void sleep_ms(uint32_t milliseconds);

}  // namespace platform::os
