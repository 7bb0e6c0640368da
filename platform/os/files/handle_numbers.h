// The numbers of the descriptors the platform hands out as handles.
#pragma once

namespace platform::os {

// Handles (files, sockets, events, named objects) never take a standard
// stream's descriptor number. A process started without one (a daemon's
// closed standard input) would give its number, 0, 1 or 2, to the next
// descriptor made: the console would then take a data file for its input
// or output, and the many callers that take handle 0 for none (as the
// original system's handles never were) would lose it. `fd` itself when it
// lies above them or is negative; else a copy above them (close-on-exec
// when `fd` was) with `fd` closed, or -1 with errno. Async-signal-safe.
int clear_of_standard_streams(int fd);

}  // namespace platform::os
