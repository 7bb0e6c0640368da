// Reading a frame's parts from a connection in calls of at most the chunk
// size. The wait for a frame's first byte is not limited (a connection may
// idle between frames); from that byte on, the rest of the frame must come
// within the layer's frame time.
#pragma once

#include <cstdint>

#include "platform/net/stream_socket.h"

namespace dbgnet {

enum class transfer { done, peer_closed, failed };

class frame_reader {
 public:
  frame_reader(uint32_t socket, uint32_t chunk_size, uint32_t frame_time_ms)
      : socket_(static_cast<int>(socket)), chunk_size_(chunk_size), frame_time_ms_(frame_time_ms) {}

  // Receives exactly `length` bytes (errno set on failure; ETIMEDOUT when
  // the frame time ran out).
  transfer receive(uint8_t* into, uint64_t length);
  // Receives and drops `length` bytes.
  transfer skip(uint64_t length);

 private:
  int socket_;
  uint32_t chunk_size_;
  uint32_t frame_time_ms_;
  bool begun_ = false;
  platform::net::Deadline deadline_{};
};

}  // namespace dbgnet
