// Running the real dbgserver beside a test: its output line by line as it
// comes, its exit, and the stand-in worker registered as a tool in a
// settings store of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/tree_paths.h"

extern char** environ;

namespace dbgserver_testing {

class running_server {
 public:
  explicit running_server(const std::vector<std::string>& options) {
    std::vector<std::string> words{testing_support::built("bin/dbgserver")};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    output_ = fdopen(out[0], "r");
  }
  ~running_server() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      wait_for_end();
    }
    if (output_) std::fclose(output_);
  }
  running_server(const running_server&) = delete;
  running_server& operator=(const running_server&) = delete;

  pid_t pid() const { return pid_; }
  // The next line with its end, or empty once the server's output ended.
  std::string line() {
    char buffer[4096];
    if (!output_ || !std::fgets(buffer, sizeof buffer, output_)) return {};
    return buffer;
  }
  // Everything until the end of its output.
  std::string rest() {
    std::string all;
    for (std::string l = line(); !l.empty(); l = line()) all += l;
    return all;
  }
  // The wait status once the server ended.
  int wait_for_end() {
    int status = 0;
    if (pid_ > 0 && !ended_) {
      waitpid(pid_, &status, 0);
      ended_ = true;
      status_ = status;
    }
    return status_;
  }
  // Whether it has ended by now (without waiting).
  bool ended() {
    int status = 0;
    if (!ended_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = status;
    }
    return ended_;
  }
  // The port of the "address:port" line it prints when it listens.
  uint16_t listening_port() {
    std::string address = line();
    size_t colon = address.rfind(':');
    EXPECT_NE(colon, std::string::npos) << address;
    port_line_ = address;
    return colon == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(address.substr(colon + 1)));
  }
  const std::string& port_line() const { return port_line_; }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  bool ended_ = false;
  int status_ = 0;
  std::string port_line_;
};

}  // namespace dbgserver_testing
