// Running a program as a child process and waiting for it to end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::os {

// Starts `program` (a path) with `arguments` (argv[1]...) in the caller's
// environment and current folder, with standard input, output and error on
// the null device and no other descriptor of the caller, and waits without
// time limit for it to end. Its exit code (128 + the signal when a signal
// ended it), or nothing when it could not be started (last_error() set).
std::optional<int> run_detached_and_wait(const std::string& program, const std::vector<std::string>& arguments);
// The same with the caller's standard input, output and error.
std::optional<int> run_with_standard_streams_and_wait(const std::string& program,
                                                      const std::vector<std::string>& arguments);

// Starts `program` as run_detached_and_wait does, without waiting: its
// process id, or nothing when it could not be started (last_error() set).
std::optional<int> start_detached(const std::string& program, const std::vector<std::string>& arguments);
// Waits up to `milliseconds` for a child started so: ended (its exit code
// in `exit_code`, the child reaped), still running, or the wait failed
// (last_error() set).
enum class ChildState { kEnded, kRunning, kFailed };
ChildState wait_for_child(int pid, int milliseconds, int* exit_code);

// The program file `name` stands for: a name with a '/' as it is, else the
// first executable file of that name in the folders of PATH. Nothing when
// there is none.
std::optional<std::string> program_on_path(const std::string& name);

}  // namespace platform::os
