// Processes: programs started from a command line split by the callers'
// system's rules, their handles waited for and asked for the exit code.
// The new process has the caller's standard streams. Locked always.
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/kernel_objects.h"
#include "forms/platform/members/command_words.h"
#include "platform/os/errors/windows_error.h"

extern char** environ;

using namespace printplatform;

namespace {

constexpr uint32_t kStillActive = 259;

struct ProcessObject final : KernelObject {
  pid_t pid = 0;
  int watch = -1;  // a pidfd: readable once the process has ended
  std::mutex lock;
  bool reaped = false;
  uint32_t exit_code = 0;

  // Collects the process's end if it has come; true once it has.
  bool ended(bool block) {
    std::lock_guard<std::mutex> guard(lock);
    if (reaped) return true;
    int status = 0;
    pid_t got;
    do {
      got = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got != pid) return false;
    reaped = true;
    exit_code = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                                  : 128u + static_cast<uint32_t>(WTERMSIG(status));
    return true;
  }
  uint32_t wait(uint32_t milliseconds) override {
    if (milliseconds == kInfinite) {
      ended(true);
      return kWaitObject0;
    }
    pollfd ready{watch, POLLIN, 0};
    int polled;
    do {
      polled = poll(&ready, 1, static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX)));
    } while (polled < 0 && errno == EINTR);
    return polled > 0 && ended(true) ? kWaitObject0 : kErrorWaitTimeout;
  }
  ~ProcessObject() override {
    if (watch >= 0) close(watch);
    // A handle closed before its process ended: the end is still collected.
    if (!reaped) std::thread([child = pid] { waitpid(child, nullptr, 0); }).detach();
  }
};

// The thread handle of a new process: nothing to do but close.
struct ThreadObject final : KernelObject {};

struct ProcessInformation {
  void* process;
  void* thread;
  uint32_t process_id;
  uint32_t thread_id;
};

// "NAME=value" texts of an environment block (each ends in a null, the
// block in a second one).
std::vector<std::string> environment_of(const char* block) {
  std::vector<std::string> texts;
  for (const char* at = block; *at != '\0'; at += texts.back().size() + 1) texts.emplace_back(at);
  return texts;
}

bool start_process(const char* application, const char* command_line, const char* environment, const char* folder,
                   ProcessInformation* information) {
  std::vector<std::string> words = command_words(command_line == nullptr ? "" : command_line);
  if (application != nullptr && *application != '\0' && words.empty()) words.emplace_back(application);
  if (words.empty()) {
    set_call_error(kErrorInvalidParameter);
    return false;
  }
  const std::string program = application != nullptr && *application != '\0' ? application : words[0];
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::vector<std::string> variables = environment == nullptr ? std::vector<std::string>{} : environment_of(environment);
  std::vector<char*> block;
  for (std::string& variable : variables) block.push_back(variable.data());
  block.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (folder != nullptr && *folder != '\0') posix_spawn_file_actions_addchdir_np(&actions, folder);
  pid_t pid = 0;
  // A program named without a folder is looked for along the path, as the
  // callers' system looks for it.
  const bool search = program.find('/') == std::string::npos;
  const int failed = (search ? posix_spawnp : posix_spawn)(&pid, program.c_str(), &actions, nullptr, arguments.data(),
                                                          environment == nullptr ? environ : block.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    set_call_error(platform::os::windows_error_from_errno(failed));
    return false;
  }
  auto* process = new ProcessObject;
  process->pid = pid;
  process->watch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (information != nullptr) {
    information->process = keep_kernel_object(process);
    information->thread = keep_kernel_object(new ThreadObject);
    information->process_id = static_cast<uint32_t>(pid);
    information->thread_id = static_cast<uint32_t>(pid);  // the first thread's id is the process's
  } else {
    close_kernel_handle(keep_kernel_object(process));
  }
  return true;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_CreateProcess(const char* application, char* command_line, void*, void*, int32_t,
                                              uint32_t, void* environment, const char* folder, void*,
                                              void* information, uint32_t* error) {
  return wrapped_call(always("ExApi_CreateProcess", FailureTest::kNotTrue), error, [&] {
    return start_process(application, command_line, static_cast<const char*>(environment), folder,
                         static_cast<ProcessInformation*>(information))
               ? 1
               : 0;
  });
}

// 259 (still active) while the process runs.
PRINTPLATFORM_API int32_t ExApi_GetExitCodeProcess(void* process, uint32_t* code, uint32_t* error) {
  return wrapped_call(always("ExApi_GetExitCodeProcess", FailureTest::kNotTrue), error, [&]() -> int32_t {
    auto* object = kernel_object_of<ProcessObject>(process);
    if (object == nullptr || code == nullptr) {
      if (object != nullptr) set_call_error(kErrorInvalidParameter);
      return 0;
    }
    *code = object->ended(false) ? object->exit_code : kStillActive;
    return 1;
  });
}

// A process here has no input queue to wait for: it counts as idle at once.
PRINTPLATFORM_API uint32_t ExApi_WaitForInputIdle(void* process, uint32_t, uint32_t* error) {
  return wrapped_call(always("ExApi_WaitForInputIdle"), error, [&]() -> uint32_t {
    return kernel_object_of<ProcessObject>(process) == nullptr ? kWaitFailed : 0;
  });
}
