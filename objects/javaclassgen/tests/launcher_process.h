// Runs the launcher program as a child process with the test's environment,
// and reads what the generator stand-in recorded.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace javaclassgen_testing {

struct LauncherOutcome {
  int exit_code = -1;
  std::string errors;  // standard error, without the VM's "Picked up" notes
};

inline std::string without_vm_notes(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Picked up ", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

inline LauncherOutcome run_launcher(const std::string& program, const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDERR_FILENO);
    // The VM's checks of its signal handlers report on standard output.
    int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  std::string errors;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), without_vm_notes(errors)};
}

// What the generator stand-in received: its class path, then its arguments.
struct Received {
  std::string class_path;
  std::vector<std::string> arguments;
  bool recorded = false;
};

inline Received read_record(const std::string& path) {
  Received received;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    received.recorded = true;
    if (line.rfind("classpath=", 0) == 0) received.class_path = line.substr(10);
    if (line.rfind("arg=", 0) == 0) received.arguments.push_back(line.substr(4));
  }
  return received;
}

}  // namespace javaclassgen_testing
