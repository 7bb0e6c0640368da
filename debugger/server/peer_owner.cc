#include "debugger/server/peer_owner.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dbgserver {

namespace {

// One end of a connection as the socket table keys it.
struct socket_end {
  int family = AF_UNSPEC;
  uint8_t address[16] = {};  // in network order; IPv4 in the first four bytes
  uint16_t port = 0;         // in network order
};

// An IPv4 address mapped into IPv6 becomes the IPv4 end it stands for: the
// peer's socket is then an IPv4 one.
std::optional<socket_end> end_of(const sockaddr_storage& address) {
  socket_end end;
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    end.family = AF_INET;
    std::memcpy(end.address, &v4.sin_addr, 4);
    end.port = v4.sin_port;
    return end;
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    end.port = v6.sin6_port;
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      end.family = AF_INET;
      std::memcpy(end.address, v6.sin6_addr.s6_addr + 12, 4);
    } else {
      end.family = AF_INET6;
      std::memcpy(end.address, v6.sin6_addr.s6_addr, 16);
    }
    return end;
  }
  return std::nullopt;
}

std::optional<socket_end> named_end(int socket, bool peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int named = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                   : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  return named == 0 ? end_of(address) : std::nullopt;
}

bool is_loopback(const socket_end& end) {
  if (end.family == AF_INET) return end.address[0] == 127;
  static const uint8_t kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return end.family == AF_INET6 && std::memcmp(end.address, kLoopback6, 16) == 0;
}

// Asks the socket table for the one TCP socket whose own end is `own` and
// whose other end is `other`: its owner.
std::optional<uid_t> owner_of(const socket_end& own, const socket_end& other) {
  int table = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (table < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = static_cast<uint8_t>(own.family);
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0U;
  message.request.id.idiag_sport = own.port;
  message.request.id.idiag_dport = other.port;
  std::memcpy(message.request.id.idiag_src, own.address, sizeof own.address);
  std::memcpy(message.request.id.idiag_dst, other.address, sizeof other.address);
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  std::optional<uid_t> owner;
  if (sendto(table, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      static_cast<ssize_t>(sizeof message)) {
    alignas(nlmsghdr) char answer[8192];
    ssize_t got;
    do {
      got = recv(table, answer, sizeof answer, 0);
    } while (got < 0 && errno == EINTR);
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    if (got > 0 && NLMSG_OK(reply, static_cast<uint32_t>(got)) && reply->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
        reply->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
      const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply));
      // The table answers the socket asked for or nothing; checked all the same.
      if (found->id.idiag_sport == own.port && found->id.idiag_dport == other.port) owner = found->idiag_uid;
    }
  }
  close(table);
  return owner;
}

}  // namespace

bool peer_on_loopback(int socket) {
  std::optional<socket_end> peer = named_end(socket, true);
  return peer && is_loopback(*peer);
}

std::optional<uid_t> loopback_peer_owner(int socket) {
  std::optional<socket_end> peer = named_end(socket, true);
  std::optional<socket_end> own = named_end(socket, false);
  if (!peer || !own || !is_loopback(*peer) || peer->family != own->family) return std::nullopt;
  return owner_of(*peer, *own);
}

}  // namespace dbgserver
