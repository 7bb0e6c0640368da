// The CSV trace. Under the trace lock every trace point formats its line
// and writes it with one write, so lines of different threads never mix and
// their sequence numbers are in file order. The first write of each file
// (the first of the process, and the first after a rotation) is the
// environment block. A file holds `trace_max_lines` writes and one more,
// then becomes the previous file ("_1.csv") and a new current file begins.
//
// A trace file that cannot be opened, written or rotated switches the trace
// off with one message box; the program goes on (a logging failure never
// ends a run).
#include "ipc/client/trace_file.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ipc/client/client_state.h"
#include "ipc/client/environment_block.h"
#include "ipc/client/trace_clock.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/processes/process.h"

namespace ipcclient {
namespace {

constexpr size_t kLongestMessage = 511;

struct TraceState {
  std::mutex lock;
  std::atomic<bool> active{false};
  bool started = false;
  FILE* file = nullptr;
  uint32_t writes = 0;        // writes into the current file
  uint32_t sequence = 0;
  std::string current_name;
  std::string previous_name;
};

TraceState& trace() {
  static TraceState state;
  return state;
}

std::string program_file_name() {
  std::string path = platform::os::executable_path();
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* status_word(int status) {
  switch (status) {
    case kTraceOk: return "OK";
    case kTraceNg: return "NG";
    case kTracePassage: return "Passage";
    case kTraceEtc: return "Etc";
    default: return "???";
  }
}

void suspend(TraceState& state, const char* what, long error) {
  state.active = false;
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
  char text[256];
  std::snprintf(text, sizeof text, "%s\nThe output of a log is suspended.\nError code = %ld", what, error);
  platform::os::message_box(text, "Error", {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kError, true});
}

long system_error() { return static_cast<long>(platform::os::windows_error_from_errno(errno)); }

FILE* open_for_appending(const std::string& name) {
  FILE* file = std::fopen(name.c_str(), "ab");
  if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, 16384);
  return file;
}

bool rotate(TraceState& state) {
  std::fclose(state.file);
  state.file = nullptr;
  state.writes = 0;
  if (FILE* previous = std::fopen(state.previous_name.c_str(), "rb")) {
    std::fclose(previous);
    if (std::remove(state.previous_name.c_str()) != 0) {
      suspend(state, "Log file cannot be removed.", errno);
      return false;
    }
  }
  if (std::rename(state.current_name.c_str(), state.previous_name.c_str()) != 0) {
    suspend(state, "Log file cannot be renamed.", errno);
    return false;
  }
  state.file = std::fopen(state.current_name.c_str(), "wb");
  if (state.file == nullptr) {
    suspend(state, "Cannot Open New Name Logfile.", system_error());
    return false;
  }
  std::setvbuf(state.file, nullptr, _IOFBF, 16384);
  return true;
}

// One text into the current file, with its opening and its rotation.
bool write_trace_text(TraceState& state, const std::string& text) {
  if (!state.started) {
    state.started = true;
    state.writes = 0;
    auto now = platform::os::local_time_now();
    std::string folder(process().options.trace_folder());
    uint32_t pid = platform::os::process_id();
    state.current_name = trace_file_name(folder, program_file_name(), pid, now.year, now.month, now.day, now.hour,
                                         now.minute, now.second, 0);
    state.previous_name = trace_file_name(folder, program_file_name(), pid, now.year, now.month, now.day, now.hour,
                                          now.minute, now.second, 1);
    state.file = open_for_appending(state.current_name);
    if (state.file == nullptr) {
      suspend(state, "Cannot Open New Logfile.", system_error());
      return false;
    }
  }
  if (std::fwrite(text.data(), 1, text.size(), state.file) != text.size() || std::fflush(state.file) != 0) {
    suspend(state, "Cannot Write Logfile.", system_error());
    return false;
  }
  if (++state.writes <= process().options.trace_max_lines) return true;
  return rotate(state);
}

void write_trace_line(TraceState& state, const char* function, const char* procedure, int status, int line,
                      const char* message) {
  if (++state.sequence == 0) state.sequence = 1;
  char text[1024];
  std::snprintf(text, sizeof text, "%u,%s,%s,%s,%s,%s,0x%08x,%8d\n", state.sequence,
                stamp_of(platform::os::local_time_now()).c_str(), function, procedure, status_word(status), message,
                platform::os::thread_id(), line);
  if (state.writes == 0 && !write_trace_text(state, environment_block())) return;
  write_trace_text(state, text);
}

}  // namespace

std::string trace_file_name(const std::string& folder, const std::string& program, uint32_t process_id, int year,
                            int month, int day, int hour, int minute, int second, int generation) {
  char name[1024];
  std::snprintf(name, sizeof name, "%sZEV_LOG_COBCI_%s_0x%08x_%04d%02d%02d%02d%02d%02d_%d.csv", folder.c_str(),
                program.c_str(), process_id, year, month, day, hour, minute, second, generation);
  return name;
}

bool trace_active() { return trace().active.load(std::memory_order_relaxed); }

void trace_point(const char* function, const char* procedure, int status, int line, const char* format, ...) {
  TraceState& state = trace();
  std::lock_guard guard(state.lock);
  if (!state.active) return;
  char pattern[kLongestMessage + 1];
  std::snprintf(pattern, sizeof pattern, "%s", format);
  for (char* c = pattern; *c != '\0'; ++c) {
    if (*c == '\r' || *c == '\n') *c = ' ';
  }
  char message[kLongestMessage + 1];
  va_list arguments;
  va_start(arguments, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsnprintf(message, sizeof message, pattern, arguments);
#pragma GCC diagnostic pop
  va_end(arguments);
  write_trace_line(state, function, procedure, status, line, message);
}

void trace_step(const char* function, const char* procedure, int status, int line) {
  TraceState& state = trace();
  std::lock_guard guard(state.lock);
  if (state.active) write_trace_line(state, function, procedure, status, line, "");
}

void start_trace() { trace().active = process().options.trace; }

void end_trace() {
  TraceState& state = trace();
  state.active = false;
  std::lock_guard guard(state.lock);
  if (state.file != nullptr) std::fclose(state.file);
  state.file = nullptr;
}

}  // namespace ipcclient
