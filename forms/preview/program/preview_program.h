// printpreview from its command line to its exit code: the options are read
// and checked, the window runs its message loop, and the work folder is
// cleaned as the options say.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printpreview {

// The name of the named mutex whose existence keeps reproduction mode from
// starting.
inline constexpr char kInstanceMutex[] = "hPrevInstance";

// The exit code of a start that failed or a command line that was refused.
inline constexpr int kFailedStart = 2;

// Runs the program for the command line that follows its name; the exit
// code: 1 after a normal run, kFailedStart when the start failed or the
// command line was refused, 0 after printing the usage (no arguments).
int run_preview(std::string_view command_line);
// The same for arguments handed over one by one (as the engine starts the
// program): each arrives whole, blanks and quotes inside it included.
int run_preview(std::vector<std::string> arguments);

}  // namespace printpreview
