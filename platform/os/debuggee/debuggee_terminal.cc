#include "platform/os/debuggee/debuggee_terminal.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace platform::os {

namespace {

// The system sends SIGTTOU to a background process that sets its terminal:
// held off for the calling thread while it lives, so that the call is made.
class SigttouHeld {
 public:
  SigttouHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SigttouHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SigttouHeld(const SigttouHeld&) = delete;
  SigttouHeld& operator=(const SigttouHeld&) = delete;

 private:
  sigset_t before_;
};

template <typename Call>
bool repeated_until_done(Call call) {
  int result;
  do {
    result = call();
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

int foreground_terminal() {
  const pid_t own = getpgrp();
  for (int descriptor : {0, 1, 2})
    if (isatty(descriptor) && tcgetpgrp(descriptor) == own) return descriptor;
  return -1;
}

bool set_terminal_group(int terminal, pid_t group) {
  SigttouHeld held;
  return repeated_until_done([&] { return tcsetpgrp(terminal, group); });
}

pid_t own_process_group() { return getpgrp(); }

bool read_terminal_modes(int terminal, termios& modes) { return tcgetattr(terminal, &modes) == 0; }

bool write_terminal_modes(int terminal, const termios& modes) {
  SigttouHeld held;
  return repeated_until_done([&] { return tcsetattr(terminal, TCSADRAIN, &modes); });
}

}  // namespace platform::os
