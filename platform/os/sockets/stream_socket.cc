/*
 * Wraps the system's TCP calls for callers that hold bare descriptors and expect errors as the
 * socket layer's numbers instead of errno. An outgoing connection takes its address from
 * resolve_host or ipv4_stream_address, then goes through create_stream_socket and start_connect;
 * on kSocketWouldBlock it continues with wait_socket_or and connect_outcome. An incoming one comes
 * from listen_on and accept_connection, until stop_listening ends the wait. No state is kept
 * between calls: the caller owns each descriptor and must close it. `error` is written only on
 * failure, so a success leaves its old value.
 */
#include "platform/os/sockets/stream_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

// Keepalive: first probe after a minute of silence, then every 10 seconds,
// the connection dropped after 6 unanswered probes.
constexpr int kKeepIdleSeconds = 60;
constexpr int kKeepIntervalSeconds = 10;
constexpr int kKeepProbes = 6;

// The results are not checked: a socket that refuses an option is still used. With these values a
// vanished peer is noticed after about 60 + 6 * 10 = 120 seconds of silence.
void keep_alive(SocketHandle socket) {
  int on = 1;
  ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
  ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
  ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
}

// Returns the first line that matches both name and protocol and has a valid port; a line that
// fails any of these is passed over and the search goes on.
std::optional<uint16_t> port_in_services_file(const std::string& name, const std::string& protocol) {
  auto file = setting("SERVICES_FILE");
  if (!file) return std::nullopt;
  std::ifstream in(*file);
  std::string line;
  while (std::getline(in, line)) {
    // The comment is cut before the words are split, or its words would be read as aliases.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string service, port_and_protocol, alias;
    if (!(words >> service >> port_and_protocol)) continue;
    bool named = service == name;
    while (!named && words >> alias) named = alias == name;
    // For "47001/tcp" the slash is at 5 and the rest, "tcp", must equal the protocol exactly, case
    // included.
    auto slash = port_and_protocol.find('/');
    if (!named || slash == std::string::npos || port_and_protocol.substr(slash + 1) != protocol) continue;
    char* end = nullptr;
    long port = std::strtol(port_and_protocol.c_str(), &end, 10);
    // The number must end right at the slash, so "47x/tcp" is passed over. The range test keeps
    // the cast to 16 bits from wrapping: 65536 would become 0.
    if (end == port_and_protocol.c_str() + slash && port > 0 && port < 65536) return static_cast<uint16_t>(port);
  }
  return std::nullopt;
}

}  // namespace

// Callers compare the result with the named constants, so those cases must stay in step with the
// header.
uint32_t socket_error_from_errno(int error) {
  switch (error) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return kSocketInvalidArgument;
    case EMFILE: return 10024;
    case EAGAIN: return kSocketWouldBlock;
    // A non-blocking connect that has begun reports EINPROGRESS; it shares the number of EAGAIN so
    // that callers test one value for "wait and try again".
    case EINPROGRESS: return kSocketWouldBlock;
    case EALREADY: return 10037;
    case ENOTSOCK: return kSocketNotSocket;
    case EMSGSIZE: return 10040;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return kSocketConnectionReset;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case EPIPE: return 10058;
    case ETIMEDOUT: return kSocketTimedOut;
    case ECONNREFUSED: return kSocketRefused;
    case EHOSTUNREACH: return 10065;
    // An error without a case keeps its errno above 10000, so EIO (5) becomes 10005 and can still
    // be told from 0, success.
    default: return 10000 + static_cast<uint32_t>(error);
  }
}

std::optional<SocketHandle> create_stream_socket(int family, int type, int protocol, uint32_t* error) {
  // Both flags are set as the socket is created, so no other thread can fork and exec between
  // creation and close-on-exec.
  int socket = ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (socket < 0) {
    *error = socket_error_from_errno(errno);
    return std::nullopt;
  }
  keep_alive(socket);
  return socket;
}

uint32_t start_connect(SocketHandle socket, const void* address, size_t length) {
  if (::connect(socket, static_cast<const sockaddr*>(address), static_cast<socklen_t>(length)) == 0) return 0;
  return socket_error_from_errno(errno);
}

// Call it once the socket is writable; before that, 0 may only mean that the connect has not
// ended. Reading SO_ERROR also clears it, so a second call does not repeat the error.
uint32_t connect_outcome(SocketHandle socket) {
  int pending = 0;
  socklen_t length = sizeof pending;
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) return socket_error_from_errno(errno);
  return pending == 0 ? 0 : socket_error_from_errno(pending);
}

long send_bytes(SocketHandle socket, const void* data, size_t length, uint32_t* error) {
  // MSG_NOSIGNAL turns a send to a closed connection into EPIPE (10058) instead of a SIGPIPE that
  // would end the process. Fewer bytes than `length` may be sent, and the caller sends the rest.
  ssize_t sent = ::send(socket, data, length, MSG_NOSIGNAL);
  if (sent < 0) *error = socket_error_from_errno(errno);
  return static_cast<long>(sent);
}

long receive_bytes(SocketHandle socket, void* data, size_t length, uint32_t* error) {
  ssize_t received = ::recv(socket, data, length, 0);
  if (received < 0) *error = socket_error_from_errno(errno);
  return static_cast<long>(received);
}

bool close_socket(SocketHandle socket) { return ::close(socket) == 0; }
bool shut_down_sending(SocketHandle socket) { return ::shutdown(socket, SHUT_WR) == 0; }

bool set_no_delay(SocketHandle socket) {
  int on = 1;
  return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool is_socket(SocketHandle socket) {
  struct stat status;
  return socket >= 0 && ::fstat(socket, &status) == 0 && S_ISSOCK(status.st_mode);
}

// Any failure of the database lookup, not only an unknown name, falls through to the services
// file. The database gives the port in network order, the file in host order, so only the first is
// swapped.
std::optional<uint16_t> service_port(const std::string& name, const std::string& protocol, uint32_t* error) {
  servent entry;
  servent* found = nullptr;
  char buffer[1024];
  if (::getservbyname_r(name.c_str(), protocol.c_str(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
    return ntohs(static_cast<uint16_t>(found->s_port));
  }
  if (auto port = port_in_services_file(name, protocol)) return port;
  *error = kSocketTypeNotFound;
  return std::nullopt;
}

std::optional<uint32_t> dotted_address(const std::string& text) {
  in_addr address;
  // inet_aton also takes shorter forms: "127.1" gives 127.0.0.1.
  if (::inet_aton(text.c_str(), &address) == 0) return std::nullopt;
  return address.s_addr;
}

ResolvedAddress ipv4_stream_address(uint32_t address, uint16_t port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  in.sin_addr.s_addr = address;
  auto* bytes = reinterpret_cast<unsigned char*>(&in);
  return {AF_INET, SOCK_STREAM, IPPROTO_TCP, {bytes, bytes + sizeof in}};
}

std::vector<ResolvedAddress> resolve_host(const std::string& host, uint16_t port, uint32_t* error) {
  addrinfo hints{};
  // Both IPv4 and IPv6 addresses are wanted, so callers must create the socket with the family of
  // the entry they try.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // Passed as a decimal service name, the port is put into each returned address by getaddrinfo.
  std::string service = std::to_string(port);
  std::vector<ResolvedAddress> found;
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) {
    *error = kSocketHostNotFound;
    return found;
  }
  for (addrinfo* at = list; at != nullptr; at = at->ai_next) {
    auto* bytes = reinterpret_cast<unsigned char*>(at->ai_addr);
    // The address bytes are copied, since the list they lie in is freed below.
    found.push_back({at->ai_family, at->ai_socktype, at->ai_protocol, {bytes, bytes + at->ai_addrlen}});
  }
  ::freeaddrinfo(list);
  if (found.empty()) *error = kSocketHostNotFound;
  return found;
}

std::optional<LocalHost> local_host() {
  char name[256] = {};
  // The last byte is kept out of the call and stays zero, so the name is terminated even when it
  // was cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  addrinfo hints{};
  // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &list) != 0) return std::nullopt;
  std::optional<LocalHost> host;
  if (list != nullptr) {
    host = LocalHost{name, reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr};
  }
  ::freeaddrinfo(list);
  return host;
}

bool wait_socket_or(SocketHandle socket, bool readable, bool writable, int other, SocketReadiness& seen) {
  pollfd watched[2] = {};
  // poll reports errors and hang-ups even when no events are asked for. A descriptor of -1 is
  // skipped, so an ended socket cannot wake a caller that waits only for `other`.
  watched[0].fd = (readable || writable) ? socket : -1;
  watched[0].events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
  watched[1].fd = other;
  watched[1].events = POLLIN;
  int ready;
  do {
    ready = ::poll(watched, 2, -1);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return false;
  short events = watched[0].revents;
  // An ended socket counts as ready for whatever was asked, so that the next receive, send or
  // connect_outcome fetches the error. A refused connect thus shows as writable.
  bool ended = (events & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  seen.readable = readable && ((events & POLLIN) || ended);
  seen.writable = writable && ((events & POLLOUT) || ended);
  seen.other = (watched[1].revents & POLLIN) != 0;
  return true;
}

// MSG_DONTWAIT keeps this from blocking on any socket; with nothing to read it returns -1 and
// kSocketWouldBlock.
int peek_socket(SocketHandle socket, uint32_t* error) {
  char byte;
  ssize_t seen = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (seen > 0) return 1;
  if (seen == 0) return 0;
  *error = socket_error_from_errno(errno);
  return -1;
}

std::optional<SocketHandle> listen_on(uint16_t port, bool loopback_only, uint32_t* error) {
  // The listener is left blocking, unlike the other sockets here, because accept_connection waits
  // inside accept4.
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    *error = socket_error_from_errno(errno);
    return std::nullopt;
  }
  // Allows binding a port again while old connections of it are still in TIME_WAIT.
  int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(loopback_only ? INADDR_LOOPBACK : INADDR_ANY);
  // On failure the error is read before the close, which could change errno.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0) {
    *error = socket_error_from_errno(errno);
    ::close(listener);
    return std::nullopt;
  }
  return listener;
}

uint16_t socket_port(SocketHandle socket) {
  // Only IPv4 sockets fit this structure, such as those from listen_on. With port 0 there, this is
  // how the chosen port is learned.
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

std::optional<SocketHandle> accept_connection(SocketHandle listener) {
  int accepted;
  do {
    // An accepted socket does not inherit the listener's flags or mode on Linux, so they are given
    // here.
    accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  } while (accepted < 0 && errno == EINTR);
  if (accepted < 0) return std::nullopt;
  keep_alive(accepted);
  set_no_delay(accepted);
  return accepted;
}

// Shutting down wakes a thread blocked in accept4, which then fails with an error other than EINTR
// and ends the loop. The descriptor stays open, so its number cannot be reused while that thread
// still holds it; the caller closes it afterwards.
void stop_listening(SocketHandle listener) { ::shutdown(listener, SHUT_RDWR); }

}  // namespace platform::os
