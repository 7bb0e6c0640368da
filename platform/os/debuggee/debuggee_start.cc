#include "platform/os/debuggee/debuggee_start.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "platform/os/debuggee/debuggee_threads.h"

namespace platform::os {

namespace {

void close_both(int pipe_ends[2]) {
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

bool read_all(int fd, void* into, size_t size) {
  for (;;) {
    ssize_t got = ::read(fd, into, size);
    if (got < 0 && errno == EINTR) continue;
    return got == static_cast<ssize_t>(size);
  }
}

[[noreturn]] void run_child(int go, int report, const char* path, char* const* arguments, char* const* environment,
                            const char* directory) {
  char byte = 0;
  // The parent seizes the child before it lets it go on.
  if (!read_all(go, &byte, 1)) _exit(127);
  int error = 0;
  // A process group of its own: the tracer waits for the debuggee's
  // threads alone, never for its other children.
  setpgid(0, 0);
  if (directory != nullptr && *directory != '\0' && chdir(directory) != 0) error = errno;
  if (error == 0) {
    execve(path, arguments, environment);
    error = errno;
  }
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

DebuggeeStart start_debuggee(const char* path, char* const* arguments, char* const* environment,
                             const char* directory, uint32_t& process_id, int& error) {
  int go[2], report[2];
  if (pipe2(go, O_CLOEXEC) != 0) {
    error = errno;
    return DebuggeeStart::system_refused;
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    close_both(go);
    return DebuggeeStart::system_refused;
  }
  pid_t child = fork();
  if (child == 0) run_child(go[0], report[1], path, arguments, environment, directory);
  ::close(go[0]);
  ::close(report[1]);
  if (child < 0) {
    error = errno;
    ::close(go[1]);
    ::close(report[0]);
    return DebuggeeStart::system_refused;
  }
  bool seized = seize_debuggee_thread(static_cast<uint32_t>(child));
  error = errno;
  char byte = 1;
  if (!seized || ::write(go[1], &byte, 1) != 1) {
    ::close(go[1]);
    ::close(report[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, __WALL);
    return DebuggeeStart::system_refused;
  }
  ::close(go[1]);
  // The report pipe closes on a successful execve; an errno comes through
  // it when the execve failed.
  int exec_error = 0;
  bool failed = read_all(report[0], &exec_error, sizeof exec_error);
  ::close(report[0]);
  if (failed) {
    waitpid(child, nullptr, __WALL);
    error = exec_error;
    return DebuggeeStart::exec_failed;
  }
  // The execve stop.
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, __WALL) < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return DebuggeeStart::system_refused;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      error = ECHILD;
      return DebuggeeStart::system_refused;
    }
    if (WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) break;
    resume_debuggee_thread(static_cast<uint32_t>(child), 0);
  }
  process_id = static_cast<uint32_t>(child);
  return DebuggeeStart::started;
}

bool terminate_debuggee(uint32_t process_id) { return kill(static_cast<pid_t>(process_id), SIGTERM) == 0; }

void kill_debuggee(uint32_t process_id) {
  // Every thread, however many: each one's end must be collected.
  std::vector<uint32_t> threads(256);
  int count = 0;
  for (;;) {
    count = debuggee_thread_ids(process_id, threads.data(), static_cast<int>(threads.size()));
    if (count < static_cast<int>(threads.size())) break;
    threads.resize(threads.size() * 2);
  }
  kill(static_cast<pid_t>(process_id), SIGKILL);
  // Every thread reports its end to the tracer, the first one last; on
  // the way each stops once more where it is about to end. A thread may
  // sit in a stop the tracer has already collected, which no wait reports
  // again: each is let go before it is waited for (a running thread
  // refuses that, which does no harm).
  for (int i = count - 1; i >= 0; --i) {
    resume_debuggee_thread(threads[i], 0);
    for (;;) {
      int status = 0;
      pid_t got = waitpid(static_cast<pid_t>(threads[i]), &status, __WALL);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
      resume_debuggee_thread(threads[i], 0);
    }
  }
  if (count < 0) waitpid(static_cast<pid_t>(process_id), nullptr, __WALL);
}

}  // namespace platform::os
