// Opening connections: a client to a host and port (the first of the
// resolver's addresses that connects), a server on every local address of a
// port (one listener per family), and accepting.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "debugger/net/transport/socket_records.h"
#include "platform/net/address_lookup.h"
#include "platform/net/stream_socket.h"

namespace {

constexpr int kListenBacklog = 1;
constexpr size_t kMostWaitedSockets = 64;

bool ends_in_bracket_colon(const std::string& host) {
  return host.size() >= 2 && host.compare(host.size() - 2, 2, "]:") == 0;
}

// A connect that failed for want of a usable family, address or network.
bool no_usable_network(uint32_t code) { return code == EAFNOSUPPORT || code == EADDRNOTAVAIL || code == ENETUNREACH; }

}  // namespace

using namespace dbgnet;

DBGNET_EXPORT int16_t Socket_OpenClient(const char* host, uint16_t port, uint32_t* socket) {
  if (!host || !*host || ends_in_bracket_colon(host)) return kNetNoHost;
  platform::net::LookupResult found = platform::net::lookup_host(host, port);
  if (found.error != 0) return kNetNoHost;
  int connected = -1;
  for (const platform::net::StreamAddress& address : found.addresses) {
    int s = platform::net::open_stream_socket(address);
    if (s < 0) continue;
    if (platform::net::connect_to(s, address)) {
      connected = s;
      break;
    }
    int error = errno;
    platform::net::close_socket(s);
    errno = error;
  }
  if (connected < 0) {
    uint32_t code = record_net_error("Socket_OpenClient", "connect");
    return no_usable_network(code) ? kNetNoNetwork : kNetTransferFailed;
  }
  int16_t registered = Socket_SetSocketHandleInfo(1, static_cast<uint32_t>(connected), nullptr);
  if (registered != 0) {
    platform::net::close_socket(connected);
    return registered;
  }
  *socket = static_cast<uint32_t>(connected);
  return 0;
}

namespace {

// A port is free for a search of free ports only when no address of it is
// in use: a server that came up on one family while another program holds
// the port on the other would be out of reach of that family's clients.
enum class PortUse { kAnyAddressWillDo, kEveryAddressFree };

int16_t open_server(uint16_t port, bool loopback_only, server_socket_set** set,
                    PortUse use = PortUse::kAnyAddressWillDo) {
  platform::net::LookupResult found =
      loopback_only ? platform::net::lookup_loopback(port) : platform::net::lookup_listening(port);
  if (found.error != 0) return kNetNoHost;
  std::vector<int> listening;
  bool address_in_use = false;
  for (const platform::net::StreamAddress& address : found.addresses) {
    int s = platform::net::open_stream_socket(address);
    if (s < 0) continue;
    if (platform::net::listen_on(s, address, kListenBacklog)) {
      listening.push_back(s);
    } else {
      int error = errno;
      address_in_use = address_in_use || error == EADDRINUSE;
      platform::net::close_socket(s);
      errno = error;
    }
  }
  if (address_in_use && use == PortUse::kEveryAddressFree) {
    for (int s : listening) platform::net::close_socket(s);
    listening.clear();
    errno = EADDRINUSE;
  }
  if (listening.empty()) {
    record_net_error("Socket_OpenServer", "socket");
    return 1;
  }
  auto* made = static_cast<server_socket_set*>(std::calloc(1, sizeof(server_socket_set)));
  auto* sockets = static_cast<uint32_t*>(std::calloc(listening.size(), sizeof(uint32_t)));
  if (!made || !sockets) {
    std::free(made);
    std::free(sockets);
    for (int s : listening) platform::net::close_socket(s);
    record_net_error_code(ENOMEM, "Socket_OpenServer", "malloc");
    return -2;
  }
  made->sockets = sockets;
  for (int s : listening) made->sockets[made->count++] = static_cast<uint32_t>(s);
  for (uint16_t i = 0; i < made->count; ++i) {
    int16_t registered = Socket_SetSocketHandleInfo(0, made->sockets[i], nullptr);
    if (registered != 0) {
      Socket_ServerClose(made);
      Socket_ServerFree(made);
      return registered;
    }
  }
  *set = made;
  return 0;
}

}  // namespace

DBGNET_EXPORT int16_t Socket_OpenServer(uint16_t port, server_socket_set** set) { return open_server(port, false, set); }

DBGNET_EXPORT int16_t Socket_OpenLoopbackServer(uint16_t port, server_socket_set** set) {
  return open_server(port, true, set);
}

DBGNET_EXPORT int16_t Manage_OpenServer(uint16_t port, server_socket_set** set) {
  return Socket_OpenServer(port, set) == 0 ? 0 : 1;
}

namespace {

int16_t first_free_port(bool loopback_only, uint16_t* port, server_socket_set** set) {
  auto try_range = [&](uint32_t first, uint32_t last) {
    for (uint32_t p = first; p <= last; ++p) {
      if (open_server(static_cast<uint16_t>(p), loopback_only, set, PortUse::kEveryAddressFree) == 0) {
        *port = static_cast<uint16_t>(p);
        return true;
      }
    }
    return false;
  };
  return try_range(50000, 65535) || try_range(1024, 50000) ? 0 : 1;
}

}  // namespace

DBGNET_EXPORT int16_t Socket_GetPort(uint16_t* port, server_socket_set** set) { return first_free_port(false, port, set); }

DBGNET_EXPORT int16_t Socket_GetLoopbackPort(uint16_t* port, server_socket_set** set) {
  return first_free_port(true, port, set);
}

DBGNET_EXPORT int16_t Socket_WaitConnect(uint32_t listening_socket, uint32_t* socket) {
  int accepted = platform::net::accept_connection(static_cast<int>(listening_socket));
  if (accepted < 0) {
    record_net_error("Socket_WaitConnect", "accept");
    return 1;
  }
  int16_t registered = Socket_SetSocketHandleInfo(1, static_cast<uint32_t>(accepted), nullptr);
  if (registered != 0) {
    platform::net::close_socket(accepted);
    if (registered == kNetNoMemory) return kNetNoMemory;
    record_net_error_code(ENOMEM, "Socket_WaitConnect", "Socket_SetSocketHandleInfo");
    return 1;
  }
  *socket = static_cast<uint32_t>(accepted);
  return 0;
}

DBGNET_EXPORT int16_t Manage_WaitConnect(server_socket_set* set, uint32_t* socket) {
  if (!set) return 1;
  std::vector<int> waited;
  for (uint16_t i = 0; i < set->count && waited.size() < kMostWaitedSockets; ++i) {
    int s = static_cast<int>(set->sockets[i]);
    bool seen = false;
    for (int w : waited) seen = seen || w == s;
    if (!seen) waited.push_back(s);
  }
  int ready = platform::net::wait_for_connection(waited);
  if (ready < 0) {
    record_net_error("Manage_WaitConnect", "select");
    return 1;
  }
  return Socket_WaitConnect(static_cast<uint32_t>(waited[static_cast<size_t>(ready)]), socket);
}
