// The optional trace library: "libdbgoption.so" in the folder of the
// engine's own file. It is kept when its load calls ask for logging, and
// unloaded at once when both decline.
#include <sys/stat.h>

#include <string>

#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/session_block.h"
#include "platform/os/libraries/dynamic_library.h"

namespace debugengine {
namespace {

constexpr char kTraceLibrary[] = "libdbgoption.so";

// The trace library's path: the engine file's folder, then its name.
std::string trace_library_path() {
  return platform::os::module_folder(reinterpret_cast<const void*>(&ses_load_trace_library)) + kTraceLibrary;
}

void forget_trace_library(dbq_session* session) {
  session->trace.library = nullptr;
  session->trace.logfile = nullptr;
  session->trace.logging = nullptr;
  session->trace.cleartime = nullptr;
  session->trace.checktime = nullptr;
}

}  // namespace

void ses_load_trace_library() {
  dbq_session* session = current_session();
  const std::string path = trace_library_path();
  struct stat facts {};
  if (path.empty() || stat(path.c_str(), &facts) != 0) return;
  platform::os::LibraryHandle library = platform::os::load_library(path);
  if (library == nullptr) return;
  session->trace.logfile = platform::os::find_entry<trace_logfile_procedure>(library, "LogFile");
  session->trace.logging = platform::os::find_entry<trace_logging_procedure>(library, "Logging");
  session->trace.cleartime = platform::os::find_entry<trace_cleartime_procedure>(library, "ClearTimeFile");
  session->trace.checktime = platform::os::find_entry<trace_checktime_procedure>(library, "CheckTime");
  if (session->trace.logfile == nullptr || session->trace.logging == nullptr || session->trace.cleartime == nullptr ||
      session->trace.checktime == nullptr) {
    // A library without the four entries would be called through null.
    platform::os::free_library(library);
    forget_trace_library(session);
    return;
  }
  const int32_t cleared = session->trace.cleartime();
  const int32_t wanted = session->trace.logfile(0);
  if (wanted != 0) {
    session->trace.library = library;
    session->trace.logfile(2);
    return;
  }
  if (cleared == 0) {
    platform::os::free_library(library);
    forget_trace_library(session);
    return;
  }
  session->trace.library = library;
}

void ses_unload_trace_library() {
  dbq_session* session = current_session();
  if (session->trace.library != nullptr) platform::os::free_library(session->trace.library);
  forget_trace_library(session);
}

}  // namespace debugengine
