// The optional trace library: "libdbgoption.so" in the folder of the
// engine's own file. It is kept when its load calls ask for logging, and
// unloaded at once when both decline.
#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/session_block.h"

namespace debugengine {
namespace {

constexpr char kTraceLibrary[] = "libdbgoption.so";

// The trace library's path: the engine file's folder, then its name.
std::string trace_library_path() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ses_load_trace_library), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  path.erase(slash == std::string::npos ? 0 : slash + 1);
  return path + kTraceLibrary;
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
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  session->trace.logfile = reinterpret_cast<trace_logfile_procedure>(dlsym(library, "LogFile"));
  session->trace.logging = reinterpret_cast<trace_logging_procedure>(dlsym(library, "Logging"));
  session->trace.cleartime = reinterpret_cast<trace_cleartime_procedure>(dlsym(library, "ClearTimeFile"));
  session->trace.checktime = reinterpret_cast<trace_checktime_procedure>(dlsym(library, "CheckTime"));
  if (session->trace.logfile == nullptr || session->trace.logging == nullptr || session->trace.cleartime == nullptr ||
      session->trace.checktime == nullptr) {
    // A library without the four entries would be called through null.
    dlclose(library);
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
    dlclose(library);
    forget_trace_library(session);
    return;
  }
  session->trace.library = library;
}

void ses_unload_trace_library() {
  dbq_session* session = current_session();
  if (session->trace.library != nullptr) dlclose(session->trace.library);
  forget_trace_library(session);
}

}  // namespace debugengine
