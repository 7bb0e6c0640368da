/*
 * Turns host texts and ports into socket addresses held as plain bytes, and back into numeric
 * text. The lookups funnel into resolve_stream, differing only in the host text, family and flags
 * they pass; dotted_address and ipv4_stream_address work without the resolver. Results own their
 * bytes, so nothing of the resolver's list outlives the call.
 */
#include "platform/net/address_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/net/socket_layer_errors.h"

namespace platform::net {

LookupResult resolve_stream(const char* host, uint16_t port, int family, int flags) {
  LookupResult result;
  addrinfo hints{};
  hints.ai_family = family;
  // Asking for one socket type keeps the resolver from listing the same address again for datagram
  // and raw sockets.
  hints.ai_socktype = SOCK_STREAM;
  // With a null host, AI_PASSIVE yields the wildcard addresses; without it the resolver would give
  // loopback ones.
  hints.ai_flags = flags | (host == nullptr ? AI_PASSIVE : 0);
  const std::string service = std::to_string(port);
  addrinfo* found = nullptr;
  result.error = getaddrinfo(host, service.c_str(), &hints, &found);
  if (result.error != 0) return result;
  for (addrinfo* a = found; a; a = a->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(a->ai_addr);
    // The length comes from the entry because it varies by family; the bytes are copied out before
    // the list is freed.
    result.addresses.push_back({a->ai_family, a->ai_socktype, a->ai_protocol,
                                std::vector<unsigned char>(bytes, bytes + a->ai_addrlen)});
  }
  freeaddrinfo(found);
  return result;
}

LookupResult lookup_host(const std::string& host, uint16_t port) {
  // "[::1]" has five characters, so three are kept from index 1: "::1". The temporary string lives
  // until the call returns.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    return resolve_stream(host.substr(1, host.size() - 2).c_str(), port, AF_UNSPEC);
  return resolve_stream(host.c_str(), port, AF_UNSPEC);
}

LookupResult lookup_listening(uint16_t port) { return resolve_stream(nullptr, port, AF_UNSPEC); }

// Writes the error only on failure, so the caller's value stays as it was when addresses are
// found. Brackets are not stripped here, unlike in lookup_host.
std::vector<StreamAddress> resolve_host(const std::string& host, uint16_t port, uint32_t* error) {
  LookupResult found = resolve_stream(host.c_str(), port, AF_UNSPEC);
  if (found.addresses.empty()) *error = kSocketHostNotFound;
  return std::move(found.addresses);
}

std::optional<uint32_t> dotted_address(const std::string& text) {
  in_addr address;
  if (inet_aton(text.c_str(), &address) == 0) return std::nullopt;
  return address.s_addr;
}

StreamAddress ipv4_stream_address(uint32_t address, uint16_t port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  // Already in network order, so only the port is swapped.
  in.sin_addr.s_addr = address;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&in);
  return {AF_INET, SOCK_STREAM, IPPROTO_TCP, {bytes, bytes + sizeof in}};
}

// IPv4 addresses come first. A failed IPv6 lookup is ignored, and a successful one clears an IPv4
// error; the error remains only when both fail, and is then the IPv4 one.
LookupResult lookup_loopback(uint16_t port) {
  LookupResult result = resolve_stream("127.0.0.1", port, AF_INET, AI_NUMERICHOST);
  LookupResult v6 = resolve_stream("::1", port, AF_INET6, AI_NUMERICHOST);
  if (v6.error == 0) {
    result.addresses.insert(result.addresses.end(), v6.addresses.begin(), v6.addresses.end());
    if (result.error != 0) result.error = 0;
  }
  return result;
}

LookupResult lookup_numeric(const std::string& address, bool ipv6) {
  return resolve_stream(address.c_str(), 0, ipv6 ? AF_INET6 : AF_INET, AI_NUMERICHOST);
}

bool host_name(std::string& name) {
  // The last byte is never offered to gethostname, so the zeroed buffer stays terminated even if
  // the name fills the rest.
  char buffer[1025] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
  name = buffer;
  return true;
}

std::optional<LocalHost> local_host() {
  std::string name;
  if (!host_name(name)) return std::nullopt;
  LookupResult found = resolve_stream(name.c_str(), 0, AF_INET);
  if (found.addresses.empty()) return std::nullopt;
  sockaddr_in first{};
  const auto& bytes = found.addresses.front().bytes;
  // Copied into a real sockaddr_in, since a byte vector is not typed as one; the smaller of the
  // two sizes bounds the copy.
  std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof first), reinterpret_cast<unsigned char*>(&first));
  return LocalHost{name, first.sin_addr.s_addr};
}

bool is_ipv4(const StreamAddress& address) { return address.family == AF_INET; }

std::string numeric_text(const StreamAddress& address) {
  char text[NI_MAXHOST] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(address.bytes.data()),
                  static_cast<socklen_t>(address.bytes.size()), text, sizeof text, nullptr, 0,
                  NI_NUMERICHOST) != 0)
    return {};
  return text;
}

}  // namespace platform::net
