// TCP stream sockets on descriptors. Every socket made here is close-on-exec
// (a process that hands a connection to a child makes that one inheritable
// itself, for that child alone), no send raises SIGPIPE (a send on a
// connection the peer closed fails with EPIPE instead), and connections send
// without Nagle's delay (TCP_NODELAY), as frames are whole. Calls that fail
// return false or -1 and leave the reason in errno; an interrupted call is
// repeated.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/net/address_lookup.h"

struct pollfd;

namespace platform::net {

using Deadline = std::chrono::steady_clock::time_point;

// The primitives every socket of the wrapper is made with: a new socket,
// close-on-exec and, when asked, non-blocking, or -1; and the next
// connection of a listening socket made the same way, or -1.
int make_socket(int family, int type, int protocol, bool non_blocking);
int accept_socket(int listening_socket, bool non_blocking);
// Sends each piece as soon as it is written (TCP_NODELAY).
bool set_no_delay(int socket);

// A new socket for the address's family, type and protocol, or -1.
int open_stream_socket(const StreamAddress& address);
bool connect_to(int socket, const StreamAddress& address);
// The end of a connect that went on in the background: 0 when it
// succeeded, else its error number.
int pending_connect_error(int socket);
// Binds and listens. An IPv6 socket takes IPv6 alone (IPV6_V6ONLY), so that
// each family has its own listener on the port; a port whose last
// connections linger in TIME_WAIT can be bound again at once.
bool listen_on(int socket, const StreamAddress& address, int backlog);
// The accepted connection, or -1.
int accept_connection(int listening_socket);

// Sends up to `length` bytes: the count sent, or -1.
long send_some(int socket, const void* data, size_t length);
// Receives up to `length` bytes, waiting as long as it takes: the count,
// 0 when the peer closed, or -1.
long receive_some(int socket, void* data, size_t length);
// The same, but waits no later than `deadline` for bytes to arrive; -1 with
// ETIMEDOUT when the time ran out.
long receive_some_before(int socket, void* data, size_t length, Deadline deadline);

// how: 0 receiving, 1 sending, 2 both.
bool shutdown_socket(int socket, int how);
bool close_socket(int socket);

// The peer's numeric address text. On failure, empty with errno set and
// `failed_call` naming the step ("getpeername" or "getnameinfo").
std::string peer_numeric_name(int socket, const char*& failed_call);

// poll() repeated when a signal interrupts it: the count of descriptors
// with events, 0 when `timeout_ms` ran out, -1 with errno.
int poll_events(pollfd* waits, size_t count, int timeout_ms);

// Waits without limit until one of the listening sockets has a connection
// waiting: the index of the first such socket in the list, or -1.
int wait_for_connection(const std::vector<int>& listening_sockets);

// The system's text for an error number.
std::string error_text(int code);

}  // namespace platform::net
