#include "diagnostics/faulthook/launch/network_layer.h"

#include <mutex>

#include "platform/os/libraries/dynamic_library.h"

namespace faulthook {
namespace {

constexpr char kLibraryName[] = "libdbgnet.so";

template <typename Entry>
bool bind(platform::os::LibraryHandle module, const char* name, Entry& entry) {
  entry = platform::os::find_own_entry<Entry>(module, name);
  return entry != nullptr;
}

bool bind_all(platform::os::LibraryHandle module, NetworkLayer& layer) {
  bool bound = bind(module, "Manage_InitClientIn", layer.init_client) &&
               bind(module, "Packet_Create", layer.create_packet) &&
               bind(module, "Packet_Write", layer.write_packet) && bind(module, "Socket_Talk", layer.talk) &&
               bind(module, "Manage_Read", layer.read_number) && bind(module, "Packet_Read", layer.read_packet) &&
               bind(module, "Manage_Reorganize", layer.reorganize) &&
               bind(module, "Packet_Recycle", layer.recycle_packet) &&
               bind(module, "Manage_GetRemoteEnv", layer.remote_environment) &&
               bind(module, "Manage_RemoteCall", layer.remote_call) && bind(module, "GetERRInfo", layer.error_info);
  bind(module, "Socket_Close", layer.close_socket);
  bind(module, "Packet_Destroy", layer.destroy_packet);
  return bound;
}

}  // namespace

const NetworkLayer* load_network_layer() {
  static std::mutex lock;
  static NetworkLayer layer;
  static bool loaded = false;
  std::lock_guard guard(lock);
  if (loaded) return &layer;
  uint32_t error = 0;
  platform::os::LibraryHandle module =
      platform::os::load_installed_library(kLibraryName, reinterpret_cast<const void*>(&load_network_layer), &error);
  if (module == nullptr) return nullptr;
  NetworkLayer bound;
  if (!bind_all(module, bound)) {
    platform::os::free_library(module);
    return nullptr;
  }
  layer = bound;
  loaded = true;
  return &layer;
}

}  // namespace faulthook
