// A request packet and a reply packet of the calling thread, destroyed
// together. The two stay apart because a packet that received a frame keeps
// the sender's head (its byte-order byte among it).
#pragma once

#include <cstdint>

#include "debugger/net/dbgnet.h"

namespace dbgnet {

class packet_pair {
 public:
  packet_pair() {
    result_ = Packet_Create(0, 0, &request_);
    if (result_ == 0) {
      result_ = Packet_Create(0, 0, &reply_);
      if (result_ != 0) Packet_Destroy(request_);
    }
  }
  ~packet_pair() { destroy(); }
  packet_pair(const packet_pair&) = delete;
  packet_pair& operator=(const packet_pair&) = delete;

  // 0 when both packets exist, else Packet_Create's result.
  int16_t result() const { return result_; }
  uint32_t request() const { return request_; }
  uint32_t reply() const { return reply_; }

  // Destroys both now: 0, or the first failure.
  int16_t destroy() {
    if (result_ != 0 || destroyed_) return 0;
    destroyed_ = true;
    int16_t first = Packet_Destroy(request_);
    int16_t second = Packet_Destroy(reply_);
    return first != 0 ? first : second;
  }

 private:
  uint32_t request_ = 0;
  uint32_t reply_ = 0;
  int16_t result_ = 0;
  bool destroyed_ = false;
};

// Writes a value in this side's byte order.
template <typename T>
int16_t write_value(uint32_t packet, T value) {
  return Packet_Write(packet, sizeof value, &value);
}

// Reads a value in the writer's byte order (Manage_Read).
template <typename T>
bool read_value(uint32_t packet, T& value) {
  return Manage_Read(packet, sizeof value, &value) == 0;
}

}  // namespace dbgnet
