#include "diagnostics/faulthook/launch/attach_wait.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>

#include <climits>

#include "diagnostics/faulthook/fault/debugger_presence.h"
#include "diagnostics/faulthook/launch/pause_ms.h"
#include "platform/os/files/handle_numbers.h"

namespace faulthook {
namespace {

int poll_time(uint32_t ms) { return ms > INT_MAX ? INT_MAX : static_cast<int>(ms); }

}  // namespace

int new_attach_event() { return platform::os::clear_of_standard_streams(::eventfd(0, EFD_CLOEXEC)); }

Waited wait_for_event(int event, int tool_end, uint32_t ms) {
  for (;;) {
    pollfd entries[2] = {{event, POLLIN, 0}, {tool_end, POLLIN, 0}};
    int ready = ::poll(entries, tool_end >= 0 ? 2 : 1, poll_time(ms));
    if (ready > 0) return (entries[0].revents & POLLIN) != 0 ? kSignalled : kToolGone;
    if (ready == 0) return kTimedOut;
    if (errno != EINTR) return kWaitFailed;
  }
}

StartResult break_in(int event) {
  if (wait_for_event(event, -1, 0) != kSignalled) return kToolEnded;
  pause_ms(500);
  // Breaking in without a tracer would end the process.
  if (!is_being_debugged()) return kToolEnded;
  ::raise(SIGTRAP);
  return kAttached;
}

StartResult wait_for_remote_attach(const ToolEntry& entry, int event, Detail& detail) {
  for (;;) {
    Waited waited = wait_for_event(event, -1, entry.response_time);
    if (waited == kSignalled) return break_in(event);
    if (waited == kWaitFailed) {
      api_detail(detail, "", "poll", static_cast<uint32_t>(errno));
      return kSystemCallFailed;
    }
    if (entry.interval_time == 0) return kNoSignal;
  }
}

}  // namespace faulthook
