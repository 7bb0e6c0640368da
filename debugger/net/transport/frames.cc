// Sending and receiving whole frames. A failure of the connection ends it:
// the socket is shut down and closed before the result returns. A frame the
// receiver refuses for its version bits or mode word is read to its end, so
// the connection stays in step for the next one; a body above the frame
// limit is never read or allocated, and its connection is closed.
#include <cerrno>
#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "debugger/net/layer/layer_state.h"
#include "debugger/net/packets/frame_format.h"
#include "debugger/net/packets/packet_table.h"
#include "debugger/net/transport/frame_reader.h"
#include "debugger/net/transport/socket_records.h"

using namespace dbgnet;

namespace {

int16_t receive_failed(uint32_t socket, int16_t result) {
  record_net_error("Socket_Receive", "recv");
  end_connection(socket);
  return result;
}

// Drops the rest of a refused frame; a connection that fails meanwhile is
// closed and the result is that of a failed receive.
int16_t refuse_frame(frame_reader& reader, uint32_t socket, uint64_t rest, int16_t result) {
  transfer t = reader.skip(rest);
  if (t == transfer::done) return result;
  if (t == transfer::peer_closed) errno = ECONNRESET;
  return receive_failed(socket, kNetTransferFailed);
}

}  // namespace

DBGNET_EXPORT int16_t Socket_Send(uint32_t socket, uint32_t packet_number, uint32_t request_code) {
  layer_state* state = layer();
  packet_entry* packet = find_packet(packet_number);
  if (!state || !packet) return kNetNoPacket;
  set_head_field(packet->buffer, kCodeAt, request_code);
  set_head_field(packet->buffer, kLengthAt, packet->size);
  std::memcpy(packet->buffer + kHeadSize + packet->size, kTrailer, kTrailerSize);
  const uint8_t* frame = packet->buffer;
  uint64_t left = uint64_t{packet->size} + kFrameExtra;
  while (left > 0) {
    size_t piece = static_cast<size_t>(left < state->chunk_size ? left : state->chunk_size);
    long sent = platform::net::send_some(static_cast<int>(socket), frame, piece);
    if (sent <= 0) {
      if (sent == 0) errno = EPIPE;
      record_net_error("Socket_Send", "send");
      end_connection(socket);
      return kNetTransferFailed;
    }
    frame += sent;
    left -= static_cast<uint64_t>(sent);
  }
  return 0;
}

DBGNET_EXPORT int16_t Socket_Receive(uint32_t socket, uint32_t packet_number, uint32_t* request_code) {
  layer_state* state = layer();
  packet_entry* packet = find_packet(packet_number);
  if (!state || !packet) return kNetNoPacket;
  packet->size = 0;
  packet->seek = 0;
  frame_reader reader(socket, state->chunk_size, state->frame_time_ms);

  uint8_t* head = packet->buffer;
  switch (reader.receive(head, kHeadSize)) {
    case transfer::done:
      break;
    case transfer::peer_closed:
      end_connection(socket);
      return kNetPeerClosed;
    case transfer::failed:
      return receive_failed(socket, kNetTransferFailed);
  }
  const bool swapped = head[kByteOrderAt] != kOwnByteOrder;
  if (swapped) convert_head(head);
  const uint32_t length = head_field<uint32_t>(head, kLengthAt);
  if (length > state->frame_limit) {
    record_net_error_code(EMSGSIZE, "Socket_Receive", "recv");
    end_connection(socket);
    return kNetFrameRefused;
  }
  const uint64_t rest = uint64_t{length} + kTrailerSize;
  if ((state->version_word & kVersionCheckBits) || (head_field<uint16_t>(head, kVersionAt) & kVersionCheckBits))
    return refuse_frame(reader, socket, rest, kNetFrameRefused);
  if (head_field<uint32_t>(head, kModeAt) != state->mode_word) return refuse_frame(reader, socket, rest, kNetModeDiffers);
  if (grow_packet(*packet, uint64_t{length} + kFrameExtra) != 0) return refuse_frame(reader, socket, rest, kNetNoMemory);
  head = packet->buffer;

  switch (reader.receive(head + kHeadSize, length)) {
    case transfer::done:
      break;
    case transfer::peer_closed:
      end_connection(socket);
      return kNetTransferFailed;
    case transfer::failed:
      return receive_failed(socket, kNetTransferFailed);
  }
  packet->size = length;
  packet->seek = 0;
  uint8_t* trailer = head + kHeadSize + length;
  if (transfer t = reader.receive(trailer, kTrailerSize); t != transfer::done) {
    if (t == transfer::peer_closed) errno = ECONNRESET;
    return receive_failed(socket, kNetTransferFailed);
  }
  if (swapped) reverse_bytes(trailer, kTrailerSize);
  if (std::memcmp(trailer, kTrailer, kTrailerSize) != 0) return kNetFrameRefused;
  if (request_code) *request_code = head_field<uint32_t>(head, kCodeAt);
  return 0;
}

DBGNET_EXPORT int16_t Socket_Talk(uint32_t socket, uint32_t request_code, uint32_t request_packet,
                                  uint32_t reply_packet) {
  if (int16_t sent = Socket_Send(socket, request_packet, request_code); sent != 0) return sent;
  uint32_t reply_code = 0;
  return Socket_Receive(socket, reply_packet, &reply_code);
}
