// The two clocks: time since the system started and the process's
// processor time, each as whole seconds and the remaining milliseconds in
// microseconds.
#include <ctime>

#include "forms/platform/text_services.h"

namespace {

void split(int64_t milliseconds, int32_t* seconds, int32_t* microseconds) {
  *seconds = static_cast<int32_t>(milliseconds / 1000);
  *microseconds = static_cast<int32_t>(milliseconds % 1000 * 1000);
}

}  // namespace

// The milliseconds count is 32 bits wide and wraps, as the system's tick
// count does.
PRINTPLATFORM_API void ExZqEnvGetLocalTime(int32_t* seconds, int32_t* microseconds) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint32_t ticks = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
  if (ticks == 0) {
    *seconds = *microseconds = -1;
    return;
  }
  split(ticks, seconds, microseconds);
}

PRINTPLATFORM_API void ExZqEnvGetClockTime(int32_t* seconds, int32_t* microseconds) {
  const long clock = ExClib_clock();
  if (clock < 0) {
    *seconds = *microseconds = -1;
    return;
  }
  split(static_cast<int64_t>(clock) * 1000 / CLOCKS_PER_SEC, seconds, microseconds);
}
