// The preview program started on the job's page files: its arguments as a
// vector (no command line to split), mode 1 left running, mode 2 waited
// for while the caller's window messages are served.
#include "forms/engine/printer/pages/preview_launch.h"

#include <cstdio>
#include <cstring>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/child_process.h"
#include "platform/os/settings/settings.h"

namespace formengine {
namespace {

// Control passes through a row of early exits in zqfpv_callviewer, then through the building of
// the arguments and the program path, the detached start and, for mode 2, a wait loop. Nothing is
// started until the job's own error state, the recorded page file error and the page count have
// been checked. Failures meet in launch_failure, which fills the error context and writes a trace;
// system errors first pass by_class to pick the code.
constexpr int32_t kWaitStep = 100;
// Takes each message out of the queue as it is read; left in place, the same message would keep
// serve_messages looping.
constexpr uint32_t kRemoveMessage = 1;

// The quotes become part of the argument itself: "-ep" with 12 gives -ep"12".
std::string quoted(const char* option, const std::string& value) { return std::string(option) + '"' + value + '"'; }

// The code of a failure by the error's class: disk full, resources, other.
uint32_t by_class(uint32_t error, uint32_t disk_full, uint32_t resources, uint32_t other) {
  switch (ExZqComSysErrorChk(error, 1)) {
    case 1: return disk_full;
    case 2: return resources;
    default: return other;
  }
}

void launch_failure(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value = 0,
                    const char* text = nullptr) {
  // A given text replaces the callee only in the error context; the trace below still names the
  // callee.
  set_error(ctx, code, text != nullptr ? text : callee, value);
  device_trace(ctx, "zqfpv_callviewer", callee, line, value);
}

// The preview program beside the engine: module 37's, or the program of the
// installation the setting COBPLAT_PREVIEW_PROGRAM names by a bare name (a
// name with a folder is not taken).
std::string preview_program(const WinDevtbl* dev) {
  // A null module name becomes an empty string, since a std::string must not be built from null.
  const char* module = ExZqModGetName(dev->module, kPreviewProgramId);
  std::string name = module != nullptr ? module : "";
  // "." and ".." hold no separator and would pass that test, so they are excluded by name. A
  // rejected setting is ignored without an error and the module's name stays.
  if (const auto chosen = platform::os::setting("PREVIEW_PROGRAM");
      chosen && !chosen->empty() && chosen->find_first_of("/\\") == std::string::npos && *chosen != "." &&
      *chosen != "..")
    name = *chosen;
  // The folder is found from the address of a function in this module, not from the current
  // directory. The name is appended without a separator, so the folder has to end in one.
  return platform::os::module_folder(reinterpret_cast<const void*>(&zqfpv_callviewer)) + name;
}

void serve_messages() {
  platform::ui::Message message{};
  uint32_t error = 0;
  // The null window and zero filters accept messages for any window of the calling thread; the
  // loop ends once the queue is empty.
  while (ExApi_PeekMessage(&message, nullptr, 0, 0, kRemoveMessage, &error) != 0) {
    ExApi_TranslateMessage(&message, &error);
    ExApi_DispatchMessage(&message, &error);
  }
}

}  // namespace

std::vector<std::string> preview_arguments(const PreviewFiles& files, uint32_t log_flags, uint32_t pages,
                                           const char* zoom) {
  std::vector<std::string> arguments = {quoted("-i", files.trace_file), quoted("-pi", files.info_file),
                                        quoted("-f", files.folder),     "-p",
                                        "-w",                           quoted("-e", "pvw"),
                                        quoted("-ep", std::to_string(pages)), quoted("-zm", zoom)};
  // The three branches exclude each other: either of these bits yields "-xa" alone, else the top
  // bit yields "-x1" alone. Only without them do the low bits add up, so 0x5 gives "-xe" and "-xf"
  // while 0x80000005 gives just "-x1".
  if ((log_flags & (0x00800000 | 0x08000000)) != 0) {
    arguments.push_back("-xa");
  } else if ((log_flags & 0x80000000) != 0) {
    arguments.push_back("-x1");
  } else {
    static constexpr struct {
      uint32_t bit;
      const char* option;
    } kLogOptions[] = {{0x1, "-xe"}, {0x2, "-xp"}, {0x4, "-xf"}, {0x8, "-xt"}};
    for (const auto& o : kLogOptions) {
      if ((log_flags & o.bit) != 0) arguments.push_back(o.option);
    }
  }
  return arguments;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpv_callviewer(Ditbl* ditbl, WinDevtbl* dev) {
  const PrinterSettings& settings = settings_of(ditbl);
  LogTbl* log = dev->session != nullptr ? dev->session->log : nullptr;
  // Without an error context in ditbl the session's own is used, so dev->session must then be set.
  ZqErrCtx* ctx = ditbl->error_context != nullptr ? ditbl->error_context : &dev->session->own_context;
  if (settings.pre_mode == 0 || settings.pre_mode == 3) return 0;
  if (log != nullptr && (log->flags & kLogErrorMarked) != 0) return 0;
  // An earlier error stays as it is and the result is 0, so a caller cannot tell from 0 that a
  // preview was started.
  if (ctx->primary.code != kSuccess || (has_kept(ctx) && ctx->kept.code != kSuccess)) return 0;
  const PreviewFiles& files = settings.preview;
  if (files.error_marker == 1) {
    launch_failure(ctx, by_class(files.error, result_code("20", 0x0222), result_code("21", 0x0223), result_code("18", 0x0220)),
                   "PreviewFileAcs", __LINE__, files.error, files.failed_file);
    return -1;
  }
  const uint32_t pages = ditbl->page_counter;
  // 99,999 pages still pass; 100,000 are refused before a process exists.
  if (pages > kMostPreviewPages) {
    launch_failure(ctx, result_code("9N", 0x0221), "zqfpv_callviewer", __LINE__, pages);
    return -1;
  }
  // A copy, because the trace name filled in below must not change the job's settings.
  PreviewFiles job_files = files;
  // The trace the preview reproduces the job from is the job's own.
  if (job_files.trace_file[0] == '\0' && log != nullptr)
    std::snprintf(job_files.trace_file, sizeof job_files.trace_file, "%s", log->paths[kLogTrace - 1]);
  // Without a log the flags are 0 and no log option is passed; an empty zoom setting becomes "P".
  const std::optional<int> child =
      platform::os::start_detached(preview_program(dev), preview_arguments(job_files, log != nullptr ? log->flags : 0, pages,
                                                              settings.pre_zoom[0] != '\0' ? settings.pre_zoom : "P"));
  if (!child) {
    const uint32_t error = platform::os::last_error();
    launch_failure(ctx, by_class(error, result_code("20", 0x0220), result_code("21", 0x0221), result_code("9N", 0x0220)),
                   "ExApi_CreateProcess", __LINE__, error);
    return -1;
  }
  // Set before any waiting, so the mark stays even if the wait below fails.
  if (log != nullptr) log->flags |= kLogPreviewStarted;
  if (settings.pre_mode != 2) return 0;
  for (;;) {
    serve_messages();
    int exit_code = 0;
    // Each wait is limited to one step so that the caller's messages are served again between two
    // looks at the child.
    switch (platform::os::wait_for_child(*child, kWaitStep, &exit_code)) {
      case platform::os::ChildState::kEnded: return 0;
      case platform::os::ChildState::kRunning: continue;
      case platform::os::ChildState::kFailed: {
        const uint32_t error = platform::os::last_error();
        launch_failure(ctx, by_class(error, result_code("20", 0x0221), result_code("21", 0x0222), result_code("86", 0x0224)),
                       "ExApi_WaitForSingleObject or ExApi_GetExitCodeProcess", __LINE__, error);
        return -1;
      }
    }
  }
}
