// One request body served through KernelServerMain, as the relay's fuzz
// targets drive it: the body written into the request packet, the request
// served, and the reply checked. Every request gets a reply of at least
// the 16-byte head with a called or error status, or for an empty slot
// (0xFFFF) nothing; anything else aborts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"

namespace dbgrelay::fuzzing {

inline uint16_t reply_status(uint32_t packet, uint32_t* size) {
  uint8_t* body = nullptr;
  Packet_Map(packet, &body);
  Packet_GetSize(packet, size);
  Packet_Unmap(packet);
  uint16_t status = 0;
  if (*size >= 2) std::memcpy(&status, body, sizeof status);
  return status;
}

inline void serve_checked(uint32_t code, const uint8_t* body, size_t size, uint32_t request, uint32_t reply) {
  Packet_Recycle(request);
  Packet_Recycle(reply);
  if (size > 0) Packet_Write(request, static_cast<uint32_t>(size), body);
  Packet_SetSeek(request, 0, 0);
  const auto result = static_cast<uint16_t>(KernelServerMain(code, request, reply));
  uint32_t written = 0;
  const uint16_t status = reply_status(reply, &written);
  if (result == 0 && !(written >= 16 && (status == kRelayCalled || status == kRelayError))) std::abort();
  if (result == 0xFFFF && written != 0) std::abort();
}

}  // namespace dbgrelay::fuzzing
