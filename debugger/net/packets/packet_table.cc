// Packets: numbered per thread entry in ascending order (the last number
// plus 1, or 1), each a buffer of capacity + 18 bytes that holds the frame
// in place. Sizes and positions are checked in 64 bits: a length near 4 GiB
// never wraps a check into a copy past the buffer.
#include "debugger/net/packets/packet_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "debugger/net/dbgnet.h"
#include "debugger/net/packets/frame_format.h"

namespace dbgnet {

packet_entry* find_packet(uint32_t number) {
  if (!layer()) return nullptr;
  tdi_entry* entry = own_thread_entry();
  if (!entry) return nullptr;
  auto found = entry->packets.find(number);
  return found == entry->packets.end() ? nullptr : &found->second;
}

int16_t grow_packet(packet_entry& packet, uint64_t needed) {
  if (needed <= packet.capacity) return 0;
  uint64_t steps = (needed - packet.capacity + kGrowthStep - 1) / kGrowthStep;
  uint64_t capacity = packet.capacity + steps * kGrowthStep;
  if (capacity + kFrameExtra > UINT32_MAX) return -2;
  auto* buffer = static_cast<uint8_t*>(std::calloc(capacity + kFrameExtra, 1));
  if (!buffer) return -2;
  std::memcpy(buffer, packet.buffer, uint64_t{packet.capacity} + kFrameExtra);
  std::free(packet.buffer);
  packet.buffer = buffer;
  packet.capacity = static_cast<uint32_t>(capacity);
  return 0;
}

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t Packet_Create(uint32_t capacity, uint32_t reserved, uint32_t* number) {
  layer_state* state = layer();
  if (!state) return -1;
  tdi_entry* entry = nullptr;
  if (find_thread_entry(current_key(), &entry) != 0) return -2;
  if (capacity == 0) capacity = kDefaultCapacity;
  if (uint64_t{capacity} + kFrameExtra > UINT32_MAX) return -2;
  auto* buffer = static_cast<uint8_t*>(std::calloc(uint64_t{capacity} + kFrameExtra, 1));
  if (!buffer) return -2;
  write_own_head(buffer, state->mode_word, state->version_word, kOwnByteOrder);
  uint32_t next = entry->packets.empty() ? 1 : entry->packets.rbegin()->first + 1;
  try {
    packet_entry& packet = entry->packets[next];
    packet.number = next;
    packet.capacity = capacity;
    packet.reserved = reserved == 0 ? kDefaultCapacity : reserved;
    packet.buffer = buffer;
  } catch (const std::bad_alloc&) {
    std::free(buffer);
    return -2;
  }
  if (number) *number = next;
  return 0;
}

DBGNET_EXPORT int16_t Packet_Destroy(uint32_t number) {
  if (!layer()) return kNetNoPacket;
  tdi_entry* entry = own_thread_entry();
  if (!entry) return -1;
  auto found = entry->packets.find(number);
  if (found == entry->packets.end()) return kNetNoPacket;
  std::free(found->second.buffer);
  entry->packets.erase(found);
  return 0;
}

DBGNET_EXPORT int16_t Packet_Map(uint32_t number, uint8_t** body) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  if (body) *body = packet->buffer + kHeadSize;
  packet->mapped = true;
  return 0;
}

DBGNET_EXPORT int16_t Packet_Unmap(uint32_t number) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  packet->mapped = false;
  return 0;
}

DBGNET_EXPORT int16_t Packet_Recycle(uint32_t number) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  packet->size = 0;
  packet->seek = 0;
  return 0;
}

DBGNET_EXPORT int16_t Packet_Write(uint32_t number, uint32_t length, const void* data) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  if (length == 0) return 0;
  if (!data) return kNetBadArgument;
  uint64_t end = uint64_t{packet->seek} + length;
  if (grow_packet(*packet, end) != 0) return -2;
  std::memcpy(packet->buffer + kHeadSize + packet->seek, data, length);
  packet->seek = static_cast<uint32_t>(end);
  if (packet->seek > packet->size) packet->size = packet->seek;
  return 0;
}

DBGNET_EXPORT int16_t Packet_Read(uint32_t number, uint32_t length, void* data) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  if (uint64_t{packet->seek} + length > packet->size) return kNetBadArgument;
  if (length == 0) return 0;
  if (!data) return kNetBadArgument;
  std::memcpy(data, packet->buffer + kHeadSize + packet->seek, length);
  packet->seek += length;
  return 0;
}

DBGNET_EXPORT int16_t Packet_GetSeek(uint32_t number, uint32_t* seek) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  if (seek) *seek = packet->seek;
  return 0;
}

DBGNET_EXPORT int16_t Packet_GetSize(uint32_t number, uint32_t* size) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  if (size) *size = packet->size;
  return 0;
}

DBGNET_EXPORT int16_t Packet_GetBufferSize(uint32_t number, uint32_t* capacity) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  if (capacity) *capacity = packet->capacity;
  return 0;
}

DBGNET_EXPORT int16_t Packet_SetSeek(uint32_t number, uint16_t whence, uint32_t n) {
  packet_entry* packet = find_packet(number);
  if (!packet) return kNetNoPacket;
  switch (whence) {
    case 0:
      if (n <= packet->capacity) packet->seek = n;
      return 0;
    case 1:
      if (n <= packet->seek) packet->seek -= n;
      return 0;
    case 2:
      if (uint64_t{packet->seek} + n <= packet->size) packet->seek += n;
      return 0;
    case 3:
      if (n < packet->size) packet->size -= n;
      return 0;
    default:
      return kNetBadArgument;
  }
}

DBGNET_EXPORT int16_t Manage_Read(uint32_t number, uint32_t width, void* value) {
  if (Packet_Read(number, width, value) != 0) return kNetBadArgument;
  packet_entry* packet = find_packet(number);
  if (packet->buffer[kByteOrderAt] != kOwnByteOrder) reverse_bytes(value, width);
  return 0;
}
