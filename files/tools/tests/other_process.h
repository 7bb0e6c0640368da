// Runs a piece of a test in a forked process, as another program would, and
// hands its 32-bit answer back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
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

}  // namespace filetools_testing
