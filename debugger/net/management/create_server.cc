// The client's request 1283: have the serving side start the worker that
// takes over this connection, then exchange the environment with it.
#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/net/management/packet_pair.h"
#include "debugger/net/transport/socket_records.h"

using namespace dbgnet;

namespace {

int16_t write_text(uint32_t packet, const char* text) {
  uint32_t length = static_cast<uint32_t>(std::strlen(text) + 1);
  int16_t r = write_value(packet, length);
  return r != 0 ? r : Packet_Write(packet, length, text);
}

// The talk's result or the server's status, as this entry names it.
int16_t start_result(int16_t value) {
  switch (value) {
    case 1: return kMgmtPeerClosed;
    case 2: return kMgmtTransferFailed;
    case 3:
    case 4: return kMgmtFrameRefused;
    case kNetNoPacket:
    case kNetNoMemory: return kNetFailed;
    default: return value;
  }
}

}  // namespace

DBGNET_EXPORT int16_t Manage_CreateServerIn(uint32_t socket, uint16_t proceed, const char* command_line,
                                            const char* directory) {
  if (proceed == 0) {
    end_connection(socket);
    return 0;
  }
  if (!command_line) return kMgmtStartFailed;
  packet_pair packets;
  if (packets.result() != 0) return kNetFailed;
  if (write_text(packets.request(), command_line) != 0 || (directory && write_text(packets.request(), directory) != 0))
    return kNetFailed;
  int16_t status = Socket_Talk(socket, kRequestStartWorker, packets.request(), packets.reply());
  if (status == 0 && !read_value(packets.reply(), status)) return kNetFailed;
  if (status != 0) return start_result(status);
  int16_t exchanged = Manage_GetRemoteEnv(socket, nullptr, nullptr);
  return exchanged == kMgmtModeDiffers ? int16_t{kMgmtFrameRefused} : exchanged;
}
