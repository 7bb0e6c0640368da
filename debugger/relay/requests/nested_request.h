// A packet of the handler's own making (the nested requests of the
// breakpoint appendix and the program structure prefetch), destroyed with
// its holder.
#pragma once

#include <cstdint>

#include "debugger/net/dbgnet.h"

namespace dbgrelay {

struct nested_body {
  bool ok = false;
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
};

class nested_packet {
 public:
  nested_packet() {
    if (Packet_Create(0, 0, &number_) != 0) number_ = 0;
  }
  ~nested_packet() {
    if (number_ != 0) Packet_Destroy(number_);
  }
  nested_packet(const nested_packet&) = delete;
  nested_packet& operator=(const nested_packet&) = delete;

  bool made() const { return number_ != 0; }
  uint32_t number() const { return number_; }
  bool recycle() const { return Packet_Recycle(number_) == 0; }
  // The body written so far.
  nested_body body() const {
    nested_body body;
    uint8_t* bytes = nullptr;
    if (Packet_Map(number_, &bytes) != 0 || Packet_GetSize(number_, &body.size) != 0) return {};
    Packet_Unmap(number_);
    body.bytes = bytes;
    body.ok = true;
    return body;
  }

 private:
  uint32_t number_ = 0;
};

}  // namespace dbgrelay
