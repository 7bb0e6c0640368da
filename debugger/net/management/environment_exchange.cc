// The client side of the environment exchange: request 1281 (platform and
// byte order) and request 1282 (code type). The peer's answers become the
// layer's peer values.
#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/environment_values.h"
#include "debugger/net/layer/layer_state.h"
#include "debugger/net/management/management_results.h"
#include "debugger/net/management/packet_pair.h"

using namespace dbgnet;

namespace {

int16_t exchange(uint32_t socket, uint16_t* peer_platform, uint16_t* peer_code_type) {
  layer_state* state = layer();
  if (!state) return kNetFailed;
  refresh_own_environment();
  packet_pair packets;
  if (packets.result() != 0) return packets.result() == kNetNoMemory ? kNetNoMemory : kNetFailed;

  if (write_value(packets.request(), kOwnPlatform) != 0 ||
      write_value(packets.request(), uint16_t{kOwnByteOrder}) != 0)
    return kNetNoPacket;
  if (int16_t r = Socket_Talk(socket, kRequestPlatform, packets.request(), packets.reply()); r != 0)
    return management_result(r, kMgmtModeDiffers);
  uint16_t status = 0, platform = 0, byte_order = 0;
  if (!read_value(packets.reply(), status)) return kNetBadArgument;
  if (status != 0) return kNetFailed;
  if (!read_value(packets.reply(), platform) || !read_value(packets.reply(), byte_order)) return kNetBadArgument;
  state->peer_platform = platform;
  state->peer_byte_order = byte_order;

  if (Packet_Recycle(packets.request()) != 0) return kNetNoPacket;
  if (write_value(packets.request(), state->own_code_type.load()) != 0) return kNetNoPacket;
  if (int16_t r = Socket_Talk(socket, kRequestCodeType, packets.request(), packets.reply()); r != 0)
    return management_result(r, kMgmtModeDiffers);
  uint16_t code_type = 0;
  if (!read_value(packets.reply(), code_type)) return kNetBadArgument;
  state->peer_code_type = code_type;

  if (peer_platform) *peer_platform = platform;
  if (peer_code_type) *peer_code_type = code_type;
  return 0;
}

}  // namespace

DBGNET_EXPORT int16_t Manage_GetRemoteEnv(uint32_t socket, uint16_t* peer_platform, uint16_t* peer_code_type) {
  return exchange(socket, peer_platform, peer_code_type);
}
