// One request per process: the output buffer belongs to the process and is
// written out at WBSUB_FREE, when it fills, and at process exit.
#include "web/cgi/standard_streams.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace websub {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Writes all bytes to descriptor 1. SIGPIPE is held back for this thread
// during the write and taken off again, so a reader that went away gives
// EPIPE (a failed write) rather than the end of the process.
bool write_all(const char* bytes, size_t length) {
  sigset_t pipe_signal, previous, pending;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  bool written = true;
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno == EPIPE && !was_pending) {
        timespec none{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {
        }
      }
      written = false;
      break;
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

struct OutputBuffer {
  std::mutex lock;
  char bytes[kBufferSize];
  size_t used = 0;
  bool flush_locked() {
    bool written = used == 0 || write_all(bytes, used);
    used = 0;
    return written;
  }
  // A program that ends without WBSUB_FREE still sends what it wrote.
  ~OutputBuffer() { flush_locked(); }
};

OutputBuffer& output_buffer() {
  static OutputBuffer buffer;
  return buffer;
}

}  // namespace

bool buffered_standard_output(const char* bytes, uint32_t length) {
  OutputBuffer& buffer = output_buffer();
  std::lock_guard guard(buffer.lock);
  if (buffer.used + length > kBufferSize) {
    if (!buffer.flush_locked()) return false;
    if (length > kBufferSize) return write_all(bytes, length);
  }
  std::memcpy(buffer.bytes + buffer.used, bytes, length);
  buffer.used += length;
  return true;
}

bool flush_standard_output() {
  OutputBuffer& buffer = output_buffer();
  std::lock_guard guard(buffer.lock);
  return buffer.flush_locked();
}

bool read_standard_input(char* buffer, int64_t size, int seconds_limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds_limit);
  int64_t done = 0;
  while (done < size) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    int64_t want = size - done;
    ssize_t n = ::read(STDIN_FILENO, buffer + done, static_cast<size_t>(want > (1 << 30) ? (1 << 30) : want));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace websub
