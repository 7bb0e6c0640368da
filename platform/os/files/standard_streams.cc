/*
 * Moves bytes between a buffer and the standard descriptors in loops that carry on after partial
 * transfers and interrupted calls. Writes run under a guard that blocks SIGPIPE in the calling
 * thread and must be told of an EPIPE to clear the signal it left. Reads wait in poll, against one
 * time budget for the whole call.
 */
#include "platform/os/files/standard_streams.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "platform/os/errors/system_error.h"
#include "platform/os/time/tick_clock.h"

namespace platform::os {
namespace {

// SIGPIPE is held back for the calling thread while it writes; one that the
// write raised is taken off again, so only the write's EPIPE is seen.
class HeldBrokenPipe {
 public:
  HeldBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was pending before the write is not the guard's to take, so it is left for
    // its receiver.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~HeldBrokenPipe() {
    if (raised_ && !was_pending_) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      timespec none{0, 0};
      // This must come before the old mask returns, since a pending signal is delivered once it is
      // unblocked. The zero timeout keeps it from waiting.
      sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void raised() { raised_ = true; }

 private:
  sigset_t old_;
  bool was_pending_ = false;
  bool raised_ = false;
};

}  // namespace

bool write_standard_stream(StandardStream stream, const void* buffer, uint32_t count) {
  int descriptor = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  HeldBrokenPipe held;
  auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = write(descriptor, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno == EPIPE) held.raised();
      set_last_error(n < 0 ? static_cast<uint32_t>(errno) : EIO);
      return false;
    }
    bytes += n;
    count -= static_cast<uint32_t>(n);
  }
  return true;
}

std::optional<uint32_t> read_standard_input(void* buffer, uint32_t count, int32_t milliseconds) {
  auto* bytes = static_cast<char*>(buffer);
  uint32_t done = 0;
  uint64_t start = tick_count_ms();
  while (done < count) {
    uint64_t spent = tick_count_ms() - start;
    if (spent >= static_cast<uint64_t>(milliseconds)) break;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    // With a budget of 1000 ms and 300 already spent, poll waits at most 700.
    int polled = poll(&ready, 1, static_cast<int>(static_cast<uint64_t>(milliseconds) - spent));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {
      // Running out of time is no error: the bytes so far are returned, even 0. A poll failure
      // after some bytes returns those as well.
      if (polled < 0 && done == 0) {
        set_last_error(static_cast<uint32_t>(errno));
        return std::nullopt;
      }
      break;
    }
    // poll reports a closed descriptor in revents instead of failing.
    if (ready.revents & POLLNVAL) {
      set_last_error(EBADF);
      return std::nullopt;
    }
    ssize_t n = read(STDIN_FILENO, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (done == 0) {
        set_last_error(static_cast<uint32_t>(errno));
        return std::nullopt;
      }
      break;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

}  // namespace platform::os
