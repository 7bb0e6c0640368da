// Name resolution for stream sockets: a host name or numeric address and a
// port become the addresses to try, in the resolver's order. A host text
// written in brackets ("[::1]") names the address inside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

struct StreamAddress {
  int family;
  int type;
  int protocol;
  std::vector<unsigned char> bytes;  // the sockaddr as the resolver gave it
};

struct LookupResult {
  int error = 0;  // the resolver's code (getaddrinfo's EAI_*), 0 when found
  std::vector<StreamAddress> addresses;
};

// Addresses of `host` (any family) for connecting to `port`.
LookupResult lookup_host(const std::string& host, uint16_t port);

// The local addresses a server listens on for `port`: one per family the
// system offers (the wildcard address of each).
LookupResult lookup_listening(uint16_t port);

// The loopback addresses 127.0.0.1 and ::1 for `port` (::1 left out on a
// system without IPv6): where a server listens that admits this machine only.
LookupResult lookup_loopback(uint16_t port);

// A numeric address of one family alone, never asking a name server (an
// IPv6 text may carry a zone after '%').
LookupResult lookup_numeric(const std::string& address, bool ipv6);

// This machine's host name (at most 1024 characters), or nothing with
// errno set.
bool host_name(std::string& name);

bool is_ipv4(const StreamAddress& address);

// The numeric text of an address ("127.0.0.1", "::1"), or empty.
std::string numeric_text(const StreamAddress& address);

}  // namespace platform::net
