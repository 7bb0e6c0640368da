#include "platform/os/debuggee/debuggee_terminal.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace platform::os {

int foreground_terminal() {
  const pid_t own = getpgrp();
  for (int descriptor : {0, 1, 2})
    if (isatty(descriptor) && tcgetpgrp(descriptor) == own) return descriptor;
  return -1;
}

bool set_terminal_group(int terminal, pid_t group) {
  sigset_t held, before;
  sigemptyset(&held);
  sigaddset(&held, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  int result;
  do {
    result = tcsetpgrp(terminal, group);
  } while (result != 0 && errno == EINTR);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return result == 0;
}

pid_t own_process_group() { return getpgrp(); }

}  // namespace platform::os
