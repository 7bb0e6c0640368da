// What a pool holds right now, for dumps and tests: its chunks in the order
// the pool keeps them (the one made last first), each with its size, the
// size of its biggest free block and the sizes of its free blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace debugengine {

struct chunk_view {
  uint32_t size;
  uint32_t largest_free;
  std::vector<uint32_t> free_sizes;  // in address order
};

std::vector<chunk_view> pool_chunks(uint16_t pool);

// The size word of the block at `address` (its head included).
uint32_t pool_block_size(const void* address);

}  // namespace debugengine
