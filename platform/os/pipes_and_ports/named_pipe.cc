#include "platform/os/pipes_and_ports/named_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/handle_numbers.h"
#include "platform/os/files/private_folder.h"

namespace platform::os {
namespace {

// The errors a pipe client is told, by errno. Every number here is one the
// drivers have a text for.
uint32_t pipe_error(int error) {
  switch (error) {
    case ENOENT:
    case ECONNREFUSED:
    case ENXIO: return kErrorFileNotFound;
    case EAGAIN: return kErrorPipeBusy;
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN: return kErrorBrokenPipe;
    case ETIMEDOUT: return kErrorSemTimeout;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM:
    case ENOBUFS: return kErrorNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorInvalidName;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    default: return kErrorGenFailure;
  }
}

int32_t failed(uint32_t* error, uint32_t code) {
  if (error != nullptr) *error = code;
  return -1;
}

// Milliseconds a read or write waits for the other end; -1 without limit.
int wait_limit() {
  std::optional<std::string> value = setting("PIPE_TIMEOUT");
  if (!value || value->empty()) return -1;
  char* end = nullptr;
  long ms = std::strtol(value->c_str(), &end, 10);
  if (*end != '\0' || ms < 0) return -1;
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// Waits until the handle can be read (or written); false with errno
// ETIMEDOUT when the limit passed first.
bool ready(int handle, short events) {
  int limit = wait_limit();
  if (limit < 0) return true;
  pollfd p{handle, events, 0};
  for (;;) {
    int n = poll(&p, 1, limit);
    if (n > 0) return true;
    if (n == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) return false;
  }
}

bool is_socket(int handle) {
  struct stat info;
  return fstat(handle, &info) == 0 && S_ISSOCK(info.st_mode);
}

// A write to a FIFO whose reader went away raises SIGPIPE; it is held back
// for this thread and taken off again, so the write answers EPIPE instead.
ssize_t write_to_fifo(int handle, const void* bytes, size_t size) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending_before;
  sigpending(&pending_before);
  bool was_pending = sigismember(&pending_before, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  ssize_t n = write(handle, bytes, size);
  int saved = errno;
  if (n < 0 && saved == EPIPE && !was_pending) {
    timespec none{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return n;
}

int32_t connect_socket(const std::string& path, uint32_t* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return failed(error, kErrorInvalidName);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking, so that a server whose queue is full answers "busy" at once.
  int handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (handle < 0) return failed(error, pipe_error(errno));
  if (connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    int saved = errno;
    close(handle);
    return failed(error, pipe_error(saved));
  }
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return handle;
}

int32_t open_fifo(const std::string& path, bool for_output, uint32_t* error) {
  // A FIFO without a reader refuses a writer at once (ENXIO: no server); a
  // reader waits for its writer, as a client waits to be served.
  int flags = (for_output ? O_WRONLY | O_NONBLOCK : O_RDONLY) | O_CLOEXEC;
  int handle = clear_of_standard_streams(open(path.c_str(), flags));
  if (handle < 0) return failed(error, pipe_error(errno));
  if (for_output) fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return handle;
}

// The pipe folder the setting names; nothing when it names none.
std::optional<std::string> chosen_pipe_folder() {
  std::optional<std::string> folder = setting("PIPE_FOLDER");
  if (folder && !folder->empty()) return folder;
  return std::nullopt;
}

std::string default_pipe_folder() { return "/tmp/cobrt-pipes-" + std::to_string(getuid()); }

}  // namespace

std::string pipe_folder() { return chosen_pipe_folder().value_or(default_pipe_folder()); }

std::optional<std::string> pipe_path(std::string_view name, uint32_t* error) {
  auto refuse = [&](uint32_t code) -> std::optional<std::string> {
    if (error != nullptr) *error = code;
    return std::nullopt;
  };
  if (name.size() < 2 || name[0] != '\\' || name[1] != '\\') return refuse(kErrorInvalidName);
  name.remove_prefix(2);
  size_t slash = name.find('\\');
  if (slash == std::string_view::npos) return refuse(kErrorInvalidName);
  std::string_view server = name.substr(0, slash);
  name.remove_prefix(slash + 1);
  if (name.size() < 5 || strncasecmp(name.data(), "pipe\\", 5) != 0) return refuse(kErrorInvalidName);
  name.remove_prefix(5);
  if (server != ".") return refuse(kErrorBadNetPath);
  // The name stays inside the pipe folder: no separators, no "." or "..".
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return refuse(kErrorInvalidName);
  }
  return pipe_folder() + "/" + std::string(name);
}

int32_t open_pipe_client(std::string_view name, bool for_output, uint32_t* error) {
  std::optional<std::string> path = pipe_path(name, error);
  if (!path) return -1;
  // The default folder lies in /tmp: one another user made first could
  // hold a server of theirs under any pipe's name, so this user's own only
  // (a missing one has no server either).
  if (!chosen_pipe_folder() && !private_folder(default_pipe_folder(), false)) {
    return failed(error, pipe_error(errno));
  }
  struct stat info;
  if (stat(path->c_str(), &info) != 0) return failed(error, pipe_error(errno));
  if (S_ISSOCK(info.st_mode)) return connect_socket(*path, error);
  if (S_ISFIFO(info.st_mode)) return open_fifo(*path, for_output, error);
  // Anything else in the folder is no pipe: nobody serves it.
  return failed(error, kErrorFileNotFound);
}

int32_t read_pipe(int32_t handle, void* buffer, uint32_t size, uint32_t* error) {
  for (;;) {
    if (!ready(handle, POLLIN)) return failed(error, pipe_error(errno));
    ssize_t n = read(handle, buffer, size);
    if (n >= 0) return static_cast<int32_t>(n);
    if (errno != EINTR) return failed(error, pipe_error(errno));
  }
}

bool write_pipe(int32_t handle, const void* bytes, uint32_t size, uint32_t* written, uint32_t* error) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  uint32_t done = 0;
  bool socket = is_socket(handle);
  while (done < size) {
    if (!ready(handle, POLLOUT)) break;
    ssize_t n = socket ? send(handle, at + done, size - done, MSG_NOSIGNAL) : write_to_fifo(handle, at + done, size - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) errno = EPIPE;
      break;
    }
  }
  if (written != nullptr) *written = done;
  if (done == size) return true;
  if (error != nullptr) *error = pipe_error(errno);
  return false;
}

bool close_pipe(int32_t handle, uint32_t* error) {
  if (close(handle) == 0 || errno == EINTR) return true;
  if (error != nullptr) *error = pipe_error(errno);
  return false;
}

}  // namespace platform::os
