#include "debugger/server/console_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <system_error>
#include <thread>

namespace dbgserver {

namespace {

sigset_t console_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

[[noreturn]] void end_by_default(int signal) {
  std::fflush(stdout);
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Unblocking delivers the pending signal before raise returns.
  _Exit(128 + signal);
}

void take_signals(const std::atomic<uint32_t>& active) {
  const sigset_t set = console_signal_set();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (active.load() == 0) end_by_default(signal);
    std::fputs("\nPlease perform again after ending the debugger under execution.\n", stdout);
    std::fflush(stdout);
  }
}

}  // namespace

bool handle_console_signals(const std::atomic<uint32_t>& active_connections) {
  const sigset_t set = console_signal_set();
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  try {
    std::thread(take_signals, std::cref(active_connections)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace dbgserver
