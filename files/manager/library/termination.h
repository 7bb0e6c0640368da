// Waiting with the termination flag: every wait of the file manager polls
// the flag so that a program that is ending is never kept waiting on a lock.
#pragma once

#include <cstdint>

namespace filekeeper {

enum class WaitOutcome { kElapsed, kTerminated };

// Waits `milliseconds` by the monotonic tick count; ends early, reporting
// termination, as soon as the flag is set.
WaitOutcome wait_with_termination(uint32_t milliseconds);
bool termination_requested();

}  // namespace filekeeper
