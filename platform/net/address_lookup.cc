#include "platform/net/address_lookup.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::net {

namespace {

LookupResult resolve(const char* host, uint16_t port, bool passive, int family = AF_UNSPEC, int flags = 0) {
  LookupResult result;
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | (passive ? AI_PASSIVE : 0);
  const std::string service = std::to_string(port);
  addrinfo* found = nullptr;
  result.error = getaddrinfo(host, service.c_str(), &hints, &found);
  if (result.error != 0) return result;
  for (addrinfo* a = found; a; a = a->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(a->ai_addr);
    result.addresses.push_back({a->ai_family, a->ai_socktype, a->ai_protocol,
                                std::vector<unsigned char>(bytes, bytes + a->ai_addrlen)});
  }
  freeaddrinfo(found);
  return result;
}

}  // namespace

LookupResult lookup_host(const std::string& host, uint16_t port) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    return resolve(host.substr(1, host.size() - 2).c_str(), port, false);
  return resolve(host.c_str(), port, false);
}

LookupResult lookup_listening(uint16_t port) { return resolve(nullptr, port, true); }

LookupResult lookup_loopback(uint16_t port) {
  LookupResult result = resolve("127.0.0.1", port, false, AF_INET, AI_NUMERICHOST);
  LookupResult v6 = resolve("::1", port, false, AF_INET6, AI_NUMERICHOST);
  if (v6.error == 0) {
    result.addresses.insert(result.addresses.end(), v6.addresses.begin(), v6.addresses.end());
    if (result.error != 0) result.error = 0;
  }
  return result;
}

LookupResult lookup_numeric(const std::string& address, bool ipv6) {
  return resolve(address.c_str(), 0, false, ipv6 ? AF_INET6 : AF_INET, AI_NUMERICHOST);
}

bool host_name(std::string& name) {
  char buffer[1025] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
  name = buffer;
  return true;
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
