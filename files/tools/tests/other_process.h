// Runs a piece of a test in a forked process, as another program would, and
// hands its 32-bit answer back through a pipe.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "testing/child_exit.h"

namespace filetools_testing {

inline int32_t in_other_process(const std::function<int32_t()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return INT32_MIN;
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    int32_t answer = body();
    ssize_t written = write(ends[1], &answer, sizeof answer);
    testing_support::end_child_at_once(written == sizeof answer ? 0 : 1);
  }
  close(ends[1]);
  int32_t answer = INT32_MIN;
  if (read(ends[0], &answer, sizeof answer) != sizeof answer) answer = INT32_MIN;
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return answer;
}

// Runs `body` in a forked process that stops where a one-step rewrite is
// about to rename its fresh file over the target, and kills it there, as a
// run killed at the worst moment. False when it never got there.
inline bool killed_before_rename(const std::function<void()>& body) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setenv("COBPLAT_FAULT", "file_replace_stop", 1);
    body();
    testing_support::end_child_at_once(0);
  }
  int status = 0;
  bool stopped = waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return stopped;
}

}  // namespace filetools_testing
