// A pool that has `room` bytes of blocks left and gets no chunk more from
// the system, for the paths a memory shortage takes: the next allocation
// that does not fit answers null. The blocks taken to fill it are given
// back, and chunks come from the system again, when the shortage ends.
// Made and ended inside an engine call (the session's pools).
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/engine/services/memory_pools.h"

namespace debugengine::testing {

class pool_shortage {
 public:
  pool_shortage(uint16_t pool, uint32_t room) {
    set_chunk_source([](size_t) -> void* { return nullptr; });
    void* reserve = room >= 16 ? svc_alloc(room - 8, pool, 0, 0) : nullptr;
    for (uint32_t size = 4064; size >= 1; size /= 2)
      while (void* block = svc_alloc(size, pool, 0, 0)) fillers_.push_back(block);
    if (reserve != nullptr) svc_free(reserve);
  }
  ~pool_shortage() {
    for (void* block : fillers_) svc_free(block);
    set_chunk_source(nullptr);
  }
  pool_shortage(const pool_shortage&) = delete;
  pool_shortage& operator=(const pool_shortage&) = delete;

 private:
  std::vector<void*> fillers_;
};

// The blocks a request of `size` bytes takes.
constexpr uint32_t pool_block_of(size_t size) {
  const auto block = static_cast<uint32_t>(size + 8 + 7) / 8 * 8;
  return block < 16 ? 16 : block;
}

}  // namespace debugengine::testing
