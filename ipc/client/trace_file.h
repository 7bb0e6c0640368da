// The CSV trace: one line per step of every entry, in files of the trace
// folder, each file opened by an environment block. Active when the
// options say so; while inactive no trace point formats anything.
#pragma once

#include <cstdint>
#include <string>

namespace ipcclient {

enum TraceStatus { kTraceOk = 0, kTraceNg = 1, kTracePassage = 2, kTraceEtc = 3 };

bool trace_active();
// One trace point: the routine, the step, its status, the source line that
// identifies it, and a printf-style message (CR and LF of the format become
// blanks; at most 511 characters).
void trace_point(const char* function, const char* procedure, int status, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void trace_step(const char* function, const char* procedure, int status, int line);
// Starts the trace when the options ask for it (library load).
void start_trace();
// Closes the trace file (library unload) and stops the trace.
void end_trace();

// The names of the current and the previous trace file, for the time and
// process given (the folder is a prefix, used unchanged).
std::string trace_file_name(const std::string& folder, const std::string& program, uint32_t process_id,
                            int year, int month, int day, int hour, int minute, int second, int generation);

}  // namespace ipcclient

#define CI_TRACE(function, procedure, status, ...)                                         \
  do {                                                                                     \
    if (::ipcclient::trace_active())                                                       \
      ::ipcclient::trace_point(function, procedure, status, __LINE__, __VA_ARGS__);        \
  } while (0)
#define CI_STEP(function, procedure, status)                                               \
  do {                                                                                     \
    if (::ipcclient::trace_active()) ::ipcclient::trace_step(function, procedure, status, __LINE__); \
  } while (0)
