// TCP stream sockets behind the run-time's seam: non-blocking sockets with
// keepalive, connects that may complete later, service names, host
// resolution, and a wait on one socket and one more descriptor at once.
// Errors are the numbers of the original socket layer (10035 would-block,
// 10061 refused, ...), which result pairs and logs carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {

using SocketHandle = int;

inline constexpr uint32_t kSocketWouldBlock = 10035;
inline constexpr uint32_t kSocketInvalidArgument = 10022;
inline constexpr uint32_t kSocketNotSocket = 10038;
inline constexpr uint32_t kSocketConnectionReset = 10054;
inline constexpr uint32_t kSocketTimedOut = 10060;
inline constexpr uint32_t kSocketRefused = 10061;
inline constexpr uint32_t kSocketTypeNotFound = 10109;
inline constexpr uint32_t kSocketHostNotFound = 11001;
// The version the socket layer reports: 2.2, as the original's did.
inline constexpr uint16_t kSocketLayerVersion = 0x0202;

// The socket layer's number for a system error (errno).
uint32_t socket_error_from_errno(int error);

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
bool close_socket(SocketHandle socket);
bool shut_down_sending(SocketHandle socket);
bool set_no_delay(SocketHandle socket);
bool is_socket(SocketHandle socket);

// The port of a TCP or UDP service, in host order: the system's services
// database, then the file COBPLAT_SERVICES_FILE names (lines "name
// port/protocol aliases...", '#' comments). Nothing with kSocketTypeNotFound.
std::optional<uint16_t> service_port(const std::string& name, const std::string& protocol, uint32_t* error);

// A dotted IPv4 address ("127.0.0.1") in network order; nothing when a part
// is out of range or the text is not an address.
std::optional<uint32_t> dotted_address(const std::string& text);

struct ResolvedAddress {
  int family;
  int type;
  int protocol;
  std::vector<unsigned char> address;  // a sockaddr of that family, port set
};
// The stream addresses of a host name with the given port; empty with
// `error` (kSocketHostNotFound) when the name gives none.
std::vector<ResolvedAddress> resolve_host(const std::string& host, uint16_t port, uint32_t* error);
// The TCP address of an IPv4 address (network order) and port (host order).
ResolvedAddress ipv4_stream_address(uint32_t address, uint16_t port);

// The local host's name and its first IPv4 address (network order);
// nothing when the name does not resolve.
struct LocalHost {
  std::string name;
  uint32_t address;
};
std::optional<LocalHost> local_host();

// A listening TCP socket on the loopback address (or every address), port
// 0 taking one the system chooses; nothing with `error`.
std::optional<SocketHandle> listen_on(uint16_t port, bool loopback_only, uint32_t* error);
// The port (host order) a socket is bound to; 0 when it has none.
uint16_t socket_port(SocketHandle socket);
// The next connection of a listening socket, waiting for one; nothing when
// the listener was shut down or failed.
std::optional<SocketHandle> accept_connection(SocketHandle listener);
// Ends the waits of accept_connection on another thread.
void stop_listening(SocketHandle listener);

// What a wait on a socket and another descriptor saw.
struct SocketReadiness {
  bool readable = false;    // data, the peer's close or an error
  bool writable = false;    // room to send, or a connect that has ended
  bool other = false;       // the other descriptor became readable
};
// Waits without a time limit until the socket has one of the readiness
// kinds asked for or the other descriptor is readable. A negative socket is
// not watched. False when the wait itself failed.
bool wait_socket_or(SocketHandle socket, bool readable, bool writable, int other, SocketReadiness& seen);
// What a readable socket holds without taking it: 1 data, 0 the peer has
// closed, -1 an error (in `error`).
int peek_socket(SocketHandle socket, uint32_t* error);

}  // namespace platform::os
