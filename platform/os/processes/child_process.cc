#include "platform/os/processes/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/errors/system_error.h"
#include "platform/os/settings/settings.h"

extern char** environ;

namespace platform::os {

namespace {

// Starts the program, with the caller's standard streams or the null
// device in their place, and no other descriptor of the caller.
std::optional<int> spawn(const std::string& program, const std::vector<std::string>& arguments, bool null_streams) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (null_streams) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    set_last_error(static_cast<uint32_t>(error));
    return std::nullopt;
  }
  return child;
}

int exit_code_of(int status) { return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status); }

std::optional<int> spawn_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                                  bool null_streams) {
  const std::optional<int> child = spawn(program, arguments, null_streams);
  if (!child) return std::nullopt;
  int status = 0;
  while (waitpid(*child, &status, 0) < 0) {
    if (errno != EINTR) {
      set_last_error(static_cast<uint32_t>(errno));
      return std::nullopt;
    }
  }
  return exit_code_of(status);
}

}  // namespace

std::optional<int> run_detached_and_wait(const std::string& program, const std::vector<std::string>& arguments) {
  return spawn_and_wait(program, arguments, true);
}

std::optional<int> run_with_standard_streams_and_wait(const std::string& program,
                                                      const std::vector<std::string>& arguments) {
  return spawn_and_wait(program, arguments, false);
}

namespace {

// A regular file that the caller may run (root too needs an execute bit).
bool runnable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0 &&
         access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> program_on_path(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (runnable(name)) return name;
    return std::nullopt;
  }
  std::string folders = environment_value("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (runnable(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<int> start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  return spawn(program, arguments, true);
}

ChildState wait_for_child(int pid, int milliseconds, int* exit_code) {
  for (int waited = 0;; waited += 10) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      *exit_code = exit_code_of(status);
      return ChildState::kEnded;
    }
    if (ended < 0 && errno != EINTR) {
      set_last_error(static_cast<uint32_t>(errno));
      return ChildState::kFailed;
    }
    if (waited >= milliseconds) return ChildState::kRunning;
    usleep(10000);
  }
}

}  // namespace platform::os
