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

namespace platform::net {

using Deadline = std::chrono::steady_clock::time_point;

// A new socket for the address's family, type and protocol, or -1.
int open_stream_socket(const StreamAddress& address);
bool connect_to(int socket, const StreamAddress& address);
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

// Waits without limit until one of the listening sockets has a connection
// waiting: the index of the first such socket in the list, or -1.
int wait_for_connection(const std::vector<int>& listening_sockets);

// The system's text for an error number.
std::string error_text(int code);

}  // namespace platform::net
