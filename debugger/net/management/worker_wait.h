// The thread that waits for a started process. On a system of OS class 0
// it is the waiting thread the serving loop's end wait counts, and the
// start is kept in the starting thread's entry until the process ends; on
// every other class the thread only reaps the child, so no zombie stays.
#pragma once

#include <sys/types.h>

namespace dbgnet {

// Starts the waiting thread for `child`: false when it cannot be started
// (the child is then reaped by nobody until this process ends).
bool wait_for_worker(pid_t child);

}  // namespace dbgnet
