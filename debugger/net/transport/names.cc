// Address texts: the peer of a connection and this machine.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "platform/net/address_lookup.h"
#include "platform/net/stream_socket.h"

namespace {

// Every connection thread of a server asks for peer names at once: each
// thread answers from its own buffer.
thread_local char peer_name_buffer[1025];

}  // namespace

using namespace dbgnet;

DBGNET_EXPORT int16_t Socket_GetPeerName(uint32_t socket, uint32_t* length, char** text) {
  const char* failed_call = "";
  std::string name = platform::net::peer_numeric_name(static_cast<int>(socket), failed_call);
  if (name.empty()) {
    record_net_error("Socket_GetPeerName", failed_call);
    return 1;
  }
  size_t n = std::min(name.size(), sizeof peer_name_buffer - 1);
  std::memcpy(peer_name_buffer, name.data(), n);
  peer_name_buffer[n] = '\0';
  if (length) *length = static_cast<uint32_t>(n);
  if (text) *text = peer_name_buffer;
  return 0;
}

DBGNET_EXPORT int16_t Socket_GetHostIPAddress(char* text) {
  std::string host;
  if (!platform::net::host_name(host)) {
    record_net_error("Socket_GetHostIPAddress", "gethostname");
    return 1;
  }
  std::string result = host;
  platform::net::LookupResult found = platform::net::lookup_host(host, 0);
  if (found.error == 0 && found.addresses.size() == 1 && platform::net::is_ipv4(found.addresses[0])) {
    std::string numeric = platform::net::numeric_text(found.addresses[0]);
    if (!numeric.empty()) result = numeric;
  }
  size_t n = std::min<size_t>(result.size(), 1024);
  std::memcpy(text, result.data(), n);
  text[n] = '\0';
  return 0;
}
