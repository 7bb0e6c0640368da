// Helpers of the ISAM and Btrieve library tests: a child process that is
// killed at the end, and the output of commands such as the sqlite3 tool.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "testing/local_processes.h"

namespace isam_test {

// A child process that runs `body` and then waits to be killed; it tells
// the parent it is ready by writing one byte to a pipe.
class Child {
 public:
  explicit Child(const std::function<void()>& body) {
    int ends[2];
    if (pipe(ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      body();
      char ready = 1;
      if (write(ends[1], &ready, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ends[1]);
    char ready = 0;
    ready_ = read(ends[0], &ready, 1) == 1;
    close(ends[0]);
  }
  ~Child() { kill_now(); }
  bool ready() const { return ready_; }
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Runs `write_one(n)` for n = 1, 2, ... in a child process that tells the
// parent each n it acknowledged, kills the child with SIGKILL once at least
// `at_least` were acknowledged, and answers the last n acknowledged.
inline int32_t acknowledged_before_kill(const std::function<bool(int32_t)>& write_one, int32_t at_least) {
  int ends[2];
  if (pipe(ends) != 0) return 0;
  pid_t writer = fork();
  if (writer == 0) {
    close(ends[0]);
    for (int32_t n = 1;; ++n) {
      if (!write_one(n) || write(ends[1], &n, sizeof n) != sizeof n) _exit(1);
    }
  }
  close(ends[1]);
  int32_t acknowledged = 0, n;
  while (acknowledged < at_least && read(ends[0], &n, sizeof n) == sizeof n) acknowledged = n;
  kill(writer, SIGKILL);
  while (read(ends[0], &n, sizeof n) == sizeof n) acknowledged = n;
  waitpid(writer, nullptr, 0);
  close(ends[0]);
  return acknowledged;
}

// The output of a shell command, without its final line ends.
inline std::string command_output(const std::string& command) {
  std::string output = testing_support::command_output(command);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// The output of the sqlite3 tool running `sql` on the database `path`.
inline std::string sqlite3_tool(const std::string& path, const std::string& sql) {
  return command_output("sqlite3 '" + path + "' \"" + sql + "\" 2>&1");
}

}  // namespace isam_test
