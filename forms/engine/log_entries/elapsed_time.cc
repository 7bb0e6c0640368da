// Elapsed milliseconds between two clock readings.
#include "forms/engine/log_entries/elapsed_time.h"

extern "C" int32_t ZqLogEnt_ElapsedMs(int32_t start_seconds, int32_t start_microseconds, int32_t end_seconds,
                                      int32_t end_microseconds) {
  if (start_seconds == -1 || start_microseconds == -1 || end_seconds == -1 || end_microseconds == -1) return -1;
  if (end_seconds < start_seconds) return -1;
  const int64_t seconds = static_cast<int64_t>(end_seconds) - start_seconds;
  int64_t elapsed = -1;
  if (end_microseconds >= start_microseconds) {
    elapsed = seconds * 1000 + (static_cast<int64_t>(end_microseconds) - start_microseconds) / 1000;
  } else if (seconds != 0) {
    elapsed = (seconds - 1) * 1000 + (static_cast<int64_t>(end_microseconds) - start_microseconds + 1000000) / 1000;
  }
  // A span too long for the result is not a duration the log can show.
  return elapsed > INT32_MAX ? -1 : static_cast<int32_t>(elapsed);
}
