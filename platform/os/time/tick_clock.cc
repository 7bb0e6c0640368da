/*
 * Builds on the steady clock, so changes to the wall clock do not disturb tick differences; a
 * sleep lasts at least the time asked for.
 */
#include "platform/os/time/tick_clock.h"

#include <chrono>
#include <thread>

namespace platform::os {

uint64_t tick_count_ms() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void sleep_ms(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform::os
