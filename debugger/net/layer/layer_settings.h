// The limits the layer reads from the process environment when it starts:
// the chunk size of each send and receive call, the largest body a received
// frame may carry, and the time in which a begun frame must be complete.
#pragma once

#include <cstdint>

namespace dbgnet {

struct layer_limits {
  uint32_t chunk_size;
  uint64_t frame_limit;
  uint32_t frame_time_ms;
};

inline constexpr uint32_t kDefaultChunkSize = 8192;
inline constexpr uint32_t kLargestChunkSize = 65536;
inline constexpr uint64_t kDefaultFrameLimit = 64ull << 20;
inline constexpr uint32_t kDefaultFrameTimeMs = 60000;

layer_limits read_layer_limits();

}  // namespace dbgnet
