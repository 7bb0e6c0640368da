// Non-blocking stream sockets, as the communication client uses them: made
// with TCP keepalive, connects that may complete later, sends and receives
// that report "would block" rather than wait, and errors as the original
// socket layer's numbers (socket_layer_errors.h). They are the wrapper's
// sockets all the same: close-on-exec, and no send raises SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::net {

using SocketHandle = int;

// A non-blocking stream socket with TCP keepalive on (a peer host that
// vanishes is noticed within minutes, never waited for without end).
std::optional<SocketHandle> create_stream_socket(int family, int type, int protocol, uint32_t* error);
// 0 connected, kSocketWouldBlock when the connect goes on (wait until the
// socket is writable, then connect_outcome), else the error.
uint32_t start_connect(SocketHandle socket, const void* address, size_t length);
// 0 when the connect that went on succeeded, else its error.
uint32_t connect_outcome(SocketHandle socket);
// Bytes sent or received, or -1 with `error` (kSocketWouldBlock when nothing
// can move now). A receive of 0 means the peer has closed.
long send_bytes(SocketHandle socket, const void* data, size_t length, uint32_t* error);
long receive_bytes(SocketHandle socket, void* data, size_t length, uint32_t* error);
bool shut_down_sending(SocketHandle socket);
bool is_socket(SocketHandle socket);

// A listening IPv4 TCP socket on the loopback address (or every address),
// port 0 taking one the system chooses; nothing with `error`.
std::optional<SocketHandle> listen_on_port(uint16_t port, bool loopback_only, uint32_t* error);
// The port (host order) an IPv4 socket is bound to; 0 when it has none.
uint16_t socket_port(SocketHandle socket);
// The next connection of a listening socket, non-blocking with keepalive,
// waiting for one; nothing when the listener was shut down or failed.
std::optional<SocketHandle> accept_nonblocking(SocketHandle listener);
// Ends the waits of accept_nonblocking on another thread.
void stop_listening(SocketHandle listener);

}  // namespace platform::net
