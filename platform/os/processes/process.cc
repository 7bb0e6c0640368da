/*
 * The ways of ending the process here all go through exit_process, which calls the hook, flushes
 * the C streams and then runs std::exit. The hook and the filter sit in atomics, so one thread can
 * replace them while another is about to call them.
 */
#include "platform/os/processes/process.h"

#include "platform/os/processes/fault_signals.h"
#include "platform/os/messages/message_box.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::os {
namespace {
std::atomic<ExitHook> exit_hook{nullptr};
std::atomic<ExceptionFilter> exception_filter{nullptr};
}

ExceptionFilter set_unhandled_exception_filter(ExceptionFilter filter) {
  if (filter != nullptr) route_fault_signals();
  return exception_filter.exchange(filter);
}

ExceptionFilter unhandled_exception_filter() { return exception_filter.load(); }

void raise_noncontinuable_exception(uint32_t code) {
  // The filter's answer is ignored: whatever it returns, exit code 255 follows.
  if (ExceptionFilter filter = exception_filter.load()) filter(code);
  exit_process(255);
}

uint32_t process_id() { return static_cast<uint32_t>(getpid()); }
uint32_t thread_id() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

void set_exit_hook(ExitHook hook) { exit_hook.store(hook); }

void fatal_application_exit(const char* text) {
  message_box(text, "Fatal Application Exit", {BoxButtons::kOk, BoxIcon::kError, true});
  exit_process(255);
}

void exit_process(int exit_code) {
  if (ExitHook hook = exit_hook.load()) hook(exit_code);
  std::fflush(nullptr);
  std::exit(exit_code);
}

}  // namespace platform::os
