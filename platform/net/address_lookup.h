// Name resolution for stream sockets: a host name or numeric address and a
// port become the addresses to try, in the resolver's order. A host text
// written in brackets ("[::1]") names the address inside them.
#pragma once

#include <cstdint>
#include <optional>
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

// The resolver itself, which every lookup here goes through: the stream
// addresses of `host` (nullptr: the wildcard addresses, for listening)
// with `port`, of one family or any (AF_UNSPEC), as the host text stands;
// `flags` are getaddrinfo's (AI_NUMERICHOST).
LookupResult resolve_stream(const char* host, uint16_t port, int family, int flags = 0);

// The same as the socket layer reports it: the stream addresses of a host
// name with the given port; empty with `error` (kSocketHostNotFound) when
// the name gives none.
std::vector<StreamAddress> resolve_host(const std::string& host, uint16_t port, uint32_t* error);

// A dotted IPv4 address ("127.0.0.1") in network order; nothing when a part
// is out of range or the text is not an address.
std::optional<uint32_t> dotted_address(const std::string& text);
// The TCP address of an IPv4 address (network order) and port (host order).
StreamAddress ipv4_stream_address(uint32_t address, uint16_t port);

// The local host's name and its first IPv4 address (network order);
// nothing when the name does not resolve.
struct LocalHost {
  std::string name;
  uint32_t address;
};
std::optional<LocalHost> local_host();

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
