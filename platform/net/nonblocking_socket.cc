/*
 * Sets up TCP sockets for callers that must not block on a connect, send or receive, using the
 * primitives of stream_socket.h and turning errno into the socket layer's numbers. A client makes
 * a socket and starts its connect; on kSocketWouldBlock it waits until the socket is writable and
 * then asks for the outcome. A server listens, takes connections in a loop, and has that loop
 * ended from another thread. No state is kept here: the caller owns each descriptor returned and
 * closes it.
 */
#include "platform/net/nonblocking_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/net/address_lookup.h"
#include "platform/net/socket_layer_errors.h"
#include "platform/net/stream_socket.h"

namespace platform::net {
namespace {

// Keepalive: first probe after a minute of silence, then every 10 seconds,
// the connection dropped after 6 unanswered probes.
constexpr int kKeepIdleSeconds = 60;
constexpr int kKeepIntervalSeconds = 10;
constexpr int kKeepProbes = 6;

// A setsockopt that fails is ignored, so the socket stays usable without these timings. With them
// a vanished peer on an idle connection is given up after about 60 + 6 * 10 = 120 seconds.
void keep_alive(SocketHandle socket) {
  int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
  setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
}

// `moved` is worked out before the body runs, so errno is still what the send or receive left. On
// success, a count of 0 included, `error` is not touched.
long with_socket_error(long moved, uint32_t* error) {
  if (moved < 0) *error = socket_error_from_errno(errno);
  return moved;
}

}  // namespace

std::optional<SocketHandle> create_stream_socket(int family, int type, int protocol, uint32_t* error) {
  int socket = make_socket(family, type, protocol, true);
  if (socket < 0) {
    *error = socket_error_from_errno(errno);
    return std::nullopt;
  }
  keep_alive(socket);
  return socket;
}

uint32_t start_connect(SocketHandle socket, const void* address, size_t length) {
  if (connect(socket, static_cast<const sockaddr*>(address), static_cast<socklen_t>(length)) == 0) return 0;
  return socket_error_from_errno(errno);
}

// Zero is handled apart because socket_error_from_errno(0) would give 10000. Reading the pending
// error also clears it, so ask once per connect.
uint32_t connect_outcome(SocketHandle socket) {
  int pending = pending_connect_error(socket);
  return pending == 0 ? 0 : socket_error_from_errno(pending);
}

long send_bytes(SocketHandle socket, const void* data, size_t length, uint32_t* error) {
  return with_socket_error(send_some(socket, data, length), error);
}

long receive_bytes(SocketHandle socket, void* data, size_t length, uint32_t* error) {
  return with_socket_error(receive_some(socket, data, length), error);
}

bool shut_down_sending(SocketHandle socket) { return shutdown_socket(socket, 1); }

bool is_socket(SocketHandle socket) {
  struct stat status;
  return socket >= 0 && fstat(socket, &status) == 0 && S_ISSOCK(status.st_mode);
}

std::optional<SocketHandle> listen_on_port(uint16_t port, bool loopback_only, uint32_t* error) {
  StreamAddress address = ipv4_stream_address(htonl(loopback_only ? INADDR_LOOPBACK : INADDR_ANY), port);
  // The listener is made blocking on purpose: accept_nonblocking relies on it to wait for the next
  // connection.
  int listener = make_socket(address.family, address.type, address.protocol, false);
  if (listener < 0 || !listen_on(listener, address, 64)) {
    *error = socket_error_from_errno(errno);
    // Closed only after errno has gone into `error`, as close may overwrite errno.
    if (listener >= 0) close_socket(listener);
    return std::nullopt;
  }
  return listener;
}

uint16_t socket_port(SocketHandle socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

std::optional<SocketHandle> accept_nonblocking(SocketHandle listener) {
  // The flag applies to the accepted socket alone, not to the listener.
  int accepted = accept_socket(listener, true);
  if (accepted < 0) return std::nullopt;
  keep_alive(accepted);
  set_no_delay(accepted);
  return accepted;
}

// Shutting down both directions wakes a thread blocked in accept, which then fails and yields
// nothing. The descriptor stays open, so the caller still has to close it, once no thread uses it.
void stop_listening(SocketHandle listener) { shutdown_socket(listener, 2); }

}  // namespace platform::net
