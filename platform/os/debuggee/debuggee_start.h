// Starting a program under debug: a child of the calling thread, seized by
// it before its execve, which reports its successful execve as a stop.
#pragma once

#include <cstdint>

namespace platform::os {

enum class DebuggeeStart { started, exec_failed, system_refused };

// Forks, seizes the child, and lets it change to `directory` and execute
// `path` with `arguments` and `environment` (null-terminated vectors, made
// by the caller: the child calls nothing but async-signal-safe functions).
// started: the process is stopped at its execve, its ID in `process_id`.
// exec_failed: the child could not execute the program and has ended; the
// reason is in `error` (an errno value). system_refused: no child or no
// trace (`error` as well). The child leads a process group of its own.
DebuggeeStart start_debuggee(const char* path, char* const* arguments, char* const* environment,
                             const char* directory, uint32_t& process_id, int& error);

// Asks a process under debug to end (SIGTERM); false when it is gone.
bool terminate_debuggee(uint32_t process_id);

// Ends a process under debug and reaps what is left of it.
void kill_debuggee(uint32_t process_id);

}  // namespace platform::os
