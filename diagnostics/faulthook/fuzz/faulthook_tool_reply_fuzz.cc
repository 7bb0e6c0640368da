// Any bytes as the body of the remote debugging server's reply to a tool
// look-up, read through the real network layer's packets.
#include <cstddef>
#include <cstdint>

#include "debugger/net/dbgnet.h"
#include "diagnostics/faulthook/launch/tool_reply.h"

namespace {

const faulthook::NetworkLayer& linked_layer() {
  static faulthook::NetworkLayer layer = [] {
    faulthook::NetworkLayer bound;
    bound.read_number = &Manage_Read;
    bound.read_packet = &Packet_Read;
    return bound;
  }();
  return layer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialized = Socket_Init(1, 0x1100) == 0;
  if (!initialized) __builtin_trap();
  uint32_t packet = 0;
  if (Packet_Create(0, 0, &packet) != 0) return 0;
  if (size == 0 || Packet_Write(packet, static_cast<uint32_t>(size), data) == 0) {
    Packet_SetSeek(packet, 0, 0);
    faulthook::ToolReply reply;
    if (faulthook::read_tool_reply(linked_layer(), packet, reply) &&
        (reply.display_name.size() >= faulthook::kDisplayNameBytes ||
         reply.command_template.size() > faulthook::kTemplateBytes))
      __builtin_trap();
  }
  Packet_Destroy(packet);
  return 0;
}
