// Shutting down and closing connections and servers.
#include <cstdlib>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "debugger/net/layer/layer_state.h"
#include "debugger/net/transport/socket_records.h"
#include "platform/net/stream_socket.h"

using namespace dbgnet;

DBGNET_EXPORT int16_t Socket_Shutdown(uint32_t socket, uint16_t how) {
  if (how > 2) return kNetTransferFailed;
  if (!platform::net::shutdown_socket(static_cast<int>(socket), how)) {
    record_net_error("Socket_Shutdown", "shutdown");
    return 1;
  }
  return 0;
}

DBGNET_EXPORT int16_t Socket_Close(uint32_t socket) {
  if (layer() && !own_thread_entry()) return -1;
  if (ended_by_transport(socket)) return 0;
  if (!close_and_forget(socket)) {
    record_net_error("Socket_Close", "closesocket");
    return 1;
  }
  return 0;
}

DBGNET_EXPORT int16_t Socket_ServerShutdown(server_socket_set* set, uint16_t how) {
  int16_t result = 0;
  for (uint16_t i = 0; set && i < set->count; ++i)
    if (int16_t r = Socket_Shutdown(set->sockets[i], how); r != 0) result = r;
  return result;
}

DBGNET_EXPORT int16_t Socket_ServerClose(server_socket_set* set) {
  int16_t result = 0;
  for (uint16_t i = 0; set && i < set->count; ++i)
    if (int16_t r = Socket_Close(set->sockets[i]); r != 0) result = r;
  return result;
}

DBGNET_EXPORT int16_t Socket_ServerFree(server_socket_set* set) {
  if (set) std::free(set->sockets);
  std::free(set);
  return 0;
}
