#include "diagnostics/faulthook/fault/exception_filter.h"

#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "diagnostics/faulthook/fault/debugger_presence.h"
#include "diagnostics/faulthook/hook/hook_state.h"

namespace faulthook {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kAlternateStackBytes = 256 * 1024;
// A fault this close to the stack pointer is the stack's guard page.
constexpr uintptr_t kStackGuardReach = 64 * 1024;
// How long the message callback of a failed start may take in the handler.
constexpr unsigned kMessageSeconds = 10;

struct sigaction previous[NSIG];
bool saved[NSIG];
alignas(16) char alternate_stack[kAlternateStackBytes];

int index_of(int signal) { return signal > 0 && signal < NSIG ? signal : 0; }

void reset_to_default(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

bool is_stack_guard_fault(int signal, const siginfo_t* info, const void* context) {
  if (signal != SIGSEGV || info == nullptr || context == nullptr) return false;
  auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  auto stack = static_cast<uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
  uintptr_t distance = address > stack ? address - stack : stack - address;
  return distance < kStackGuardReach;
}

// Calls the handler that was there before; true when it took the fault
// (it returned and left its own disposition in place rather than passing
// the fault on to the default action).
bool previous_took_fault(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = previous[index_of(signal)];
  if (!saved[index_of(signal)]) return false;
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    if (before.sa_sigaction == nullptr) return false;
    before.sa_sigaction(signal, info, context);
  } else {
    if (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN) return false;
    before.sa_handler(signal);
  }
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler != SIG_DFL;
}

void on_fault(int signal, siginfo_t* info, void* context) {
  int saved_errno = errno;
  HookState& state = hook_state();
  if (state.chain.load() && previous_took_fault(signal, info, context)) {
    errno = saved_errno;
    return;
  }
  filter_fault(is_stack_guard_fault(signal, info, context));
  reset_to_default(signal);
  // A signal that was sent rather than caused by an instruction does not
  // come again by itself.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
  errno = saved_errno;
}

void pause_half_second() {
  timespec wait{0, 500000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace

int32_t filter_fault(bool stack_overflow) {
  HookState& state = hook_state();
  if (stack_overflow) return kContinueSearch;
  if (!enter_busy(state)) return kContinueSearch;
  int32_t answer = kContinueSearch;
  if (is_being_debugged()) {
    pause_half_second();
    answer = kContinueExecution;
  } else {
    StartResult result = start_tool(state.entry, state.start, state.filter_detail);
    if (result == kAttached) {
      answer = kContinueExecution;
    } else {
      // Last, and bounded: the callback is not made for a signal handler.
      struct sigaction alarm_action {};
      alarm_action.sa_handler = SIG_DFL;
      sigemptyset(&alarm_action.sa_mask);
      sigaction(SIGALRM, &alarm_action, nullptr);
      unsigned earlier = ::alarm(kMessageSeconds);
      report_start_result(state.callback.load(), EntryUse::kJustInTime, result, state.entry, state.filter_detail);
      ::alarm(earlier);
    }
  }
  leave_busy(state);
  return answer;
}

void install_fault_filter() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = alternate_stack;
    own.ss_size = sizeof alternate_stack;
    sigaltstack(&own, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = &on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) saved[signal] = sigaction(signal, &action, &previous[signal]) == 0;
}

void remove_fault_filter() {
  for (int signal : kFaultSignals) {
    if (!saved[signal]) continue;
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    // Put the earlier handler back only where this filter still stands.
    if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == &on_fault) sigaction(signal, &previous[signal], nullptr);
    saved[signal] = false;
  }
}

}  // namespace faulthook
