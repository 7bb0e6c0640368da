#include "diagnostics/faulthook/launch/tool_start.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>


#include "diagnostics/faulthook/launch/attach_wait.h"
#include "diagnostics/faulthook/launch/remote_start.h"
#include "diagnostics/faulthook/launch/service_request.h"
#include "diagnostics/faulthook/launch/tool_command.h"

namespace faulthook {
namespace {

constexpr char kReportFailedEnglish[] =
    "COBOL Error Report could not work properly. Set the environment variable @ZEV_JUSTINTIME_DEBUG=NO to stop "
    "COBOL Error Report function, and execute the application again. ";
constexpr char kReportFailedJapanese[] =
    "診断機能が正しく動作できませんでした．@ZEV_JUSTINTIME_DEBUG=NOの指定により診断機能を停止して，"
    "アプリケーションを再実行してください．";

void end_tool(pid_t tool) {
  ::kill(tool, SIGKILL);
  while (::waitpid(tool, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// The child: keeps the event across execve and starts the tool; a failed
// execve sends its errno back through `report`.
[[noreturn]] void run_tool(const ToolCommand& command, int event, int report, char* const* environment) {
  int flags = ::fcntl(event, F_GETFD);
  if (flags >= 0) ::fcntl(event, F_SETFD, flags & ~FD_CLOEXEC);
  ::execve(command.argv[0], command.argv, environment);
  int error = errno;
  ssize_t written = ::write(report, &error, sizeof error);
  (void)written;
  ::_exit(127);
}

StartResult failed_start(const ToolEntry& entry, const StartContext& context, Detail& detail, const char* function,
                         int error) {
  const char* prefix = "";
  if (entry.display_name == kErrorReportName) prefix = context.japanese ? kReportFailedJapanese : kReportFailedEnglish;
  api_detail(detail, prefix, function, static_cast<uint32_t>(error));
  return kSystemCallFailed;
}

StartResult wait_in_steps(const ToolEntry& entry, int event, pid_t tool, int tool_end, uint32_t wait,
                          uint32_t remaining, Detail& detail) {
  for (;;) {
    Waited waited = wait_for_event(event, tool_end, wait);
    if (waited == kWaitFailed) {
      api_detail(detail, "", "poll", static_cast<uint32_t>(errno));
      end_tool(tool);
      return kSystemCallFailed;
    }
    if (waited == kToolGone && wait_for_event(event, -1, 0) != kSignalled) {
      while (::waitpid(tool, nullptr, 0) < 0 && errno == EINTR) {
      }
      return kToolEnded;
    }
    if (waited != kTimedOut) return break_in(event);
    if (entry.interval_time == 0) {
      end_tool(tool);
      return kNoSignal;
    }
    pid_t ended = ::waitpid(tool, nullptr, WNOHANG);
    if (ended == tool) return kToolEnded;
    if (ended < 0 && errno != EINTR) {
      api_detail(detail, "", "waitpid", static_cast<uint32_t>(errno));
      end_tool(tool);
      return kSystemCallFailed;
    }
    if (remaining == 0) {
      end_tool(tool);
      return kToolEnded;
    }
    remaining = remaining > entry.interval_time ? remaining - entry.interval_time : 0;
    wait = entry.interval_time;
  }
}

StartResult wait_for_attach(const ToolEntry& entry, int event, pid_t tool, Detail& detail) {
  int tool_end = static_cast<int>(::syscall(SYS_pidfd_open, tool, 0));
  StartResult result = wait_in_steps(entry, event, tool, tool_end, entry.response_time, entry.terminate_time, detail);
  if (tool_end >= 0) ::close(tool_end);
  return result;
}

}  // namespace

StartResult start_tool(const ToolEntry& entry, const StartContext& context, Detail& detail) {
  detail.clear();
  if (!entry.server.empty()) return start_remote(entry, context, detail);
  if (!entry.account.empty() && entry.service_flag != 0) {
    return ask_attaching_service(entry, context.service, context.program_path, detail);
  }
  if (context.program_path[0] == '\0') return failed_start(entry, context, detail, "readlink", ENAMETOOLONG);
  int event = new_attach_event();
  if (event < 0) return failed_start(entry, context, detail, "eventfd", errno);
  static ToolCommand command;
  CommandValues values{static_cast<uint64_t>(::getpid()), static_cast<uint64_t>(event), entry.arguments.c_str(),
                       context.program_path};
  const Quotes quotes = entry.keeps_quotes ? Quotes::kKept : Quotes::kDropped;
  if (!build_tool_command(entry.command_template.c_str(), values, command, quotes)) {
    ::close(event);
    return failed_start(entry, context, detail, "execve", E2BIG);
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    int error = errno;
    ::close(event);
    return failed_start(entry, context, detail, "pipe2", error);
  }
  pid_t tool = ::fork();
  if (tool == 0) run_tool(command, event, report[1], context.environment);
  ::close(report[1]);
  if (tool < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(event);
    return failed_start(entry, context, detail, "fork", error);
  }
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  StartResult result;
  if (got == sizeof error) {
    while (::waitpid(tool, nullptr, 0) < 0 && errno == EINTR) {
    }
    result = failed_start(entry, context, detail, "execve", error);
  } else {
    // The tool may trace this process while the hook waits for it.
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(tool), 0, 0, 0);
    result = wait_for_attach(entry, event, tool, detail);
    ::prctl(PR_SET_PTRACER, 0, 0, 0, 0);
  }
  ::close(event);
  return result;
}

}  // namespace faulthook
