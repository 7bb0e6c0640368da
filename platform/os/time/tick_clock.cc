#include "platform/os/time/tick_clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace platform::os {

uint64_t tick_count_ms() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

uint64_t coarse_tick_count_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

uint32_t coarse_tick_lag_ms() {
  static const uint32_t lag = [] {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0) return uint32_t{1000};
    uint64_t ns = static_cast<uint64_t>(resolution.tv_sec) * 1000000000 + static_cast<uint64_t>(resolution.tv_nsec);
    return static_cast<uint32_t>((ns + 999999) / 1000000 + 1);
  }();
  return lag;
}

void sleep_ms(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform::os
