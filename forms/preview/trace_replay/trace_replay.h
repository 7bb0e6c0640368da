// Printing a job again: the job's trace file, in which the forms engine
// recorded every call of the print API with its data, is read and the same
// calls are made again, in the same order, through `printapi`.
#pragma once

#include <string>

namespace printpreview {

enum class ReplayResult { kNormalEnd = 0, kInterrupted = 1, kError = -1 };

// One run over `trace_file` through the library named `library`, looked for
// beside the program and then in the folders COBPLAT_LIBRARY_PATH lists. Every failure shows one message
// (none with -m, none for the statuses "92" and "9L") and ends the run.
ReplayResult reproduce_from_trace(const std::string& trace_file, const std::string& library,
                                  const std::string& printer_info_file);

// The Print command of the main window: replays the job of the options
// through "printapi" with the window disabled meanwhile.
void print_again(void* main_window);

// Longest record the trace may hold; a longer one is refused as damaged.
inline constexpr uint32_t kMaxTraceRecord = 16u << 20;

}  // namespace printpreview
