// The elapsed time between two clock readings given as seconds and
// microseconds, for the API timing lines.
#pragma once

#include <cstdint>

extern "C" {
// Milliseconds from start to end, truncated; -1 when any value is -1 or
// the end lies before the start.
int32_t ZqLogEnt_ElapsedMs(int32_t start_seconds, int32_t start_microseconds, int32_t end_seconds,
                           int32_t end_microseconds);
}
