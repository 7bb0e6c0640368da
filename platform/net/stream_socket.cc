/*
 * Wraps the system's socket calls so that descriptors start close-on-exec, interrupted calls are
 * repeated and sends raise no signal. A server opens a socket, listens on it, waits for a
 * connection and accepts; a client opens and connects; both then send and receive. The blocking
 * functions and the non-blocking layer above share the same primitives for making, accepting and
 * polling. Failures travel in errno, so callers must read it before making another call.
 */
#include "platform/net/stream_socket.h"
#include "platform/os/files/handle_numbers.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

const sockaddr* as_sockaddr(const StreamAddress& address) {
  return reinterpret_cast<const sockaddr*>(address.bytes.data());
}
socklen_t sockaddr_length(const StreamAddress& address) { return static_cast<socklen_t>(address.bytes.size()); }

// Cut to whole milliseconds and held between 0 and 1000000000 (about 11 days), so the value fits
// poll's int and is never negative, which poll would take as no limit.
int milliseconds_until(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return 0;
  return left.count() > 1000000000 ? 1000000000 : static_cast<int>(left.count());
}

}  // namespace

// The flags go in with the creating call, so no other thread can start a child in a gap before
// close-on-exec is set.
int make_socket(int family, int type, int protocol, bool non_blocking) {
  return platform::os::clear_of_standard_streams(
      socket(family, type | SOCK_CLOEXEC | (non_blocking ? SOCK_NONBLOCK : 0), protocol));
}

int accept_socket(int listening_socket, bool non_blocking) {
  for (;;) {
    int accepted = accept4(listening_socket, nullptr, nullptr, SOCK_CLOEXEC | (non_blocking ? SOCK_NONBLOCK : 0));
    if (accepted >= 0 || errno != EINTR) return platform::os::clear_of_standard_streams(accepted);
  }
}

// Requests and replies are whole frames, each sent as soon as it is
// written: a frame's last piece must not wait for the acknowledgement of
// the one before (Nagle's rule met with a delayed ACK held each 1 MiB frame
// for milliseconds).
bool set_no_delay(int socket) {
  const int on = 1;
  return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

int open_stream_socket(const StreamAddress& address) {
  int s = make_socket(address.family, address.type, address.protocol, false);
  if (s >= 0) set_no_delay(s);
  return s;
}

bool connect_to(int socket, const StreamAddress& address) {
  if (connect(socket, as_sockaddr(address), sockaddr_length(address)) == 0) return true;
  // Calling connect again after an interruption would fail with EALREADY, so only the outcome is
  // awaited.
  if (errno != EINTR) return false;
  // An interrupted connect goes on in the background: wait for its end.
  pollfd wait{socket, POLLOUT, 0};
  if (poll_events(&wait, 1, -1) < 0) return false;
  errno = pending_connect_error(socket);
  return errno == 0;
}

// SO_ERROR is cleared by reading it. If getsockopt itself fails, its errno is returned, so a
// result of 0 means the connect succeeded.
int pending_connect_error(int socket) {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

// An interrupted wait starts again with the full `timeout_ms`; receive_some_before calls poll
// directly so that it can work out the time left anew.
int poll_events(pollfd* waits, size_t count, int timeout_ms) {
  for (;;) {
    int ready = poll(waits, count, timeout_ms);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

bool listen_on(int socket, const StreamAddress& address, int backlog) {
  const int on = 1;
  // Both options must be set before bind to take effect on it.
  if (address.family == AF_INET6 && setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) return false;
  if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return false;
  return bind(socket, as_sockaddr(address), sockaddr_length(address)) == 0 && listen(socket, backlog) == 0;
}

int accept_connection(int listening_socket) {
  int accepted = accept_socket(listening_socket, false);
  if (accepted >= 0) set_no_delay(accepted);
  return accepted;
}

// May send less than `length`; the caller sends the rest. On a non-blocking socket a full buffer
// gives -1 with EAGAIN.
long send_some(int socket, const void* data, size_t length) {
  for (;;) {
    ssize_t sent = send(socket, data, length, MSG_NOSIGNAL);
    if (sent >= 0 || errno != EINTR) return sent;
  }
}

long receive_some(int socket, void* data, size_t length) {
  for (;;) {
    ssize_t got = recv(socket, data, length, 0);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// The receive is tried before the clock is looked at, so waiting bytes are returned even when the
// deadline has passed. With 50 ms left and nothing there, recv gives EAGAIN and poll waits up to
// 50 ms; if a byte arrives the loop receives it, otherwise errno becomes ETIMEDOUT.
long receive_some_before(int socket, void* data, size_t length, Deadline deadline) {
  for (;;) {
    // Bytes already waiting cost one call; only an empty socket is polled.
    ssize_t got = recv(socket, data, length, MSG_DONTWAIT);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd wait{socket, POLLIN, 0};
    int ready = poll(&wait, 1, milliseconds_until(deadline));
    // An interrupted poll falls through to the next round, where the remaining time is computed
    // again.
    if (ready < 0 && errno != EINTR) return -1;
    if (ready == 0) {
      errno = ETIMEDOUT;
      return -1;
    }
  }
}

bool shutdown_socket(int socket, int how) {
  // `how` is used as an index without a check, so it must be 0, 1 or 2.
  static const int directions[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  return shutdown(socket, directions[how]) == 0;
}

bool close_socket(int socket) { return close(socket) == 0; }

std::string peer_numeric_name(int socket, const char*& failed_call) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    failed_call = "getpeername";
    return {};
  }
  char text[NI_MAXHOST] = {};
  // NI_NUMERICHOST keeps this from asking a name server.
  int error = getnameinfo(reinterpret_cast<sockaddr*>(&peer), length, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
  if (error != 0) {
    failed_call = "getnameinfo";
    // getnameinfo has its own error codes; only EAI_SYSTEM means errno holds the reason, so the
    // others are reported as EINVAL.
    errno = error == EAI_SYSTEM ? errno : EINVAL;
    return {};
  }
  return text;
}

// When several sockets are ready the lowest index wins: with the first and third ready it returns
// 0. An error or hang-up also counts, leaving the accept that follows to report it. The list must
// not be empty, as nothing would then end the wait.
int wait_for_connection(const std::vector<int>& listening_sockets) {
  std::vector<pollfd> waits;
  for (int s : listening_sockets) waits.push_back({s, POLLIN, 0});
  for (;;) {
    if (poll_events(waits.data(), waits.size(), -1) < 0) return -1;
    for (size_t i = 0; i < waits.size(); ++i)
      if (waits[i].revents & (POLLIN | POLLERR | POLLHUP)) return static_cast<int>(i);
  }
}

std::string error_text(int code) {
  char buffer[256] = {};
  // The GNU form returns the text, which need not be in the buffer.
  return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace platform::net
