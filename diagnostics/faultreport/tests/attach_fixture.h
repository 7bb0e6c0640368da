// The attach tests' child: attach_target in a mode, spoken to through its
// standard input and output, ended and reaped at the end of the test.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace faultreport::testing {

// What a shell command writes, without its trailing line ends and blanks.
inline std::string command_output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  if (pipe != nullptr) pclose(pipe);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class TargetChild {
 public:
  explicit TargetChild(std::vector<std::string> arguments, std::string program = ATTACH_TARGET) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setpgid(0, 0);  // a group of its own, as a failed program is apart from the report program
      std::vector<char*> argv;
      argv.push_back(program.data());
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = fdopen(out[0], "r");
  }
  ~TargetChild() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, __WALL);
    }
    if (output_ != nullptr) std::fclose(output_);
  }

  // The next line it writes ("" at its end).
  std::string line() {
    char buffer[256];
    if (output_ == nullptr || std::fgets(buffer, sizeof buffer, output_) == nullptr) return "";
    return std::string(buffer, strcspn(buffer, "\n"));
  }
  // The process id from its "ready <pid> ..." line; the rest in `rest`.
  uint32_t ready(std::string* rest = nullptr) {
    std::istringstream words(line());
    std::string word;
    uint32_t pid = 0;
    words >> word >> pid;
    if (rest != nullptr) std::getline(words >> std::ws, *rest);
    return word == "ready" ? pid : 0;
  }
  void say(const std::string& text) {
    std::string line = text + "\n";
    ASSERT_EQ(write(input_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  void close_input() {
    close(input_);
    input_ = -1;
  }
  // Its exit code after it ended (128 + signal for a signal).
  int exit_code() {
    int status = 0;
    if (waitpid(pid_, &status, __WALL) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void mark_reaped() { reaped_ = true; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
  bool reaped_ = false;
};

}  // namespace faultreport::testing
