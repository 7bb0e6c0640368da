// Initializing the layer for a client or a server, and connecting a client:
// the host address, the default port by version word, the connection
// and the environment exchange.
#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/environment_values.h"
#include "debugger/net/management/host_address.h"
#include "debugger/net/management/start_gate.h"
#include "debugger/net/transport/socket_records.h"

using namespace dbgnet;

namespace {

constexpr uint16_t kServerPort = 59998;
constexpr uint16_t kWorkerPort = 59999;

int16_t init_result(int16_t initialized) {
  if (initialized == 0 || initialized == 1) return initialized;
  return initialized == kNetNoMemory ? kNetNoMemory : kNetFailed;
}

// A peer of the Windows family (platforms 0, 1 and 5) reports no code type.
uint16_t reported_code_type(uint16_t platform, uint16_t code_type) {
  return platform == 0 || platform == 1 || platform == 5 ? 0 : code_type;
}

int16_t connect_result(int16_t opened) {
  switch (opened) {
    case 0: return 0;
    case 1: return 1;
    case kNetTransferFailed: return kMgmtConnectFailed;
    case kNetNoHost: return kNetNoHost;
    case kNetNoNetwork: return kNetNoNetwork;
    case 18: return kNetNoHost;
    default: return opened == kNetNoMemory ? kNetNoMemory : kNetFailed;
  }
}

}  // namespace

DBGNET_EXPORT int16_t Manage_Init(uint32_t mode_word, uint16_t version_word) {
  pass_start_gate();
  int16_t initialized = init_result(Socket_Init(mode_word, version_word));
  if (initialized == 0) refresh_own_environment();
  return initialized;
}

DBGNET_EXPORT int16_t Manage_InitClientIn(uint32_t mode_word, uint16_t version_word, const char* host_address_text,
                                          uint32_t* socket, uint16_t* peer_platform, uint16_t* peer_code_type) {
  if (int16_t initialized = Socket_Init(mode_word, version_word); initialized != 0)
    return initialized == kNetNoMemory ? kNetNoMemory : kNetFailed;
  host_address target = parse_host_address(host_address_text);
  uint64_t port = target.port ? *target.port : (version_word & kVersionWorkerPort) ? kWorkerPort : kServerPort;
  if (port < 1024 || port > 65535) return kNetNoNetwork;
  uint32_t connected = 0;
  if (int16_t opened = connect_result(Socket_OpenClient(target.host.c_str(), static_cast<uint16_t>(port), &connected));
      opened != 0)
    return opened;
  uint16_t platform = 0, code_type = 0;
  if (int16_t exchanged = Manage_GetRemoteEnv(connected, &platform, &code_type); exchanged != 0) {
    end_connection(connected);
    return exchanged;
  }
  if (socket) *socket = connected;
  if (peer_platform) *peer_platform = platform;
  if (peer_code_type) *peer_code_type = reported_code_type(platform, code_type);
  return 0;
}

DBGNET_EXPORT int16_t Manage_InitAttachedClientIn(uint32_t mode_word, uint16_t version_word, uint32_t socket,
                                                  uint16_t* peer_platform, uint16_t* peer_code_type,
                                                  char** peer_text) {
  // A process started for the connection speaks only after the serving
  // side's reply to the start is on it.
  pass_start_gate();
  // On a failure the record goes with the socket: no text is left to point to.
  if (int16_t initialized = init_result(Socket_Init(mode_word, version_word)); initialized != 0) {
    end_connection(socket);
    if (peer_text) *peer_text = nullptr;
    return initialized;
  }
  Socket_SetSocketHandleInfo(1, socket, peer_text);
  refresh_own_environment();
  uint16_t platform = 0, code_type = 0;
  if (int16_t exchanged = Manage_GetRemoteEnv(socket, &platform, &code_type); exchanged != 0) {
    end_connection(socket);
    if (peer_text) *peer_text = nullptr;
    return exchanged;
  }
  if (peer_platform) *peer_platform = platform;
  if (peer_code_type) *peer_code_type = reported_code_type(platform, code_type);
  return 0;
}
