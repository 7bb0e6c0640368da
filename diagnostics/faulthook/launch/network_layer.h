// The remote debugging network layer as the hook uses it: libdbgnet.so,
// loaded by name on the first remote start and bound by name. It stays
// loaded for the life of the process: the layer keeps threads of its own
// (those that wait for the processes a serving loop started), which must
// not outlive its code.
#pragma once

#include "debugger/net/dbgnet.h"

namespace faulthook {

struct NetworkLayer {
  decltype(&::Manage_InitClientIn) init_client = nullptr;
  decltype(&::Packet_Create) create_packet = nullptr;
  decltype(&::Packet_Write) write_packet = nullptr;
  decltype(&::Socket_Talk) talk = nullptr;
  decltype(&::Manage_Read) read_number = nullptr;
  decltype(&::Packet_Read) read_packet = nullptr;
  decltype(&::Manage_Reorganize) reorganize = nullptr;
  decltype(&::Packet_Recycle) recycle_packet = nullptr;
  decltype(&::Manage_GetRemoteEnv) remote_environment = nullptr;
  decltype(&::Manage_RemoteCall) remote_call = nullptr;
  decltype(&::GetERRInfo) error_info = nullptr;
  // Not among the entries a start needs: ends the connection when bound.
  decltype(&::Socket_Close) close_socket = nullptr;
  decltype(&::Packet_Destroy) destroy_packet = nullptr;
};

// The bound layer, or null when the library or one of the eleven entries a
// start needs is missing (the library is then let go again).
const NetworkLayer* load_network_layer();

}  // namespace faulthook
