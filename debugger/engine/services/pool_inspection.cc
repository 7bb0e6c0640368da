// The chunk and block words are read with load32 where the pool code keeps
// them, and nothing is written back: looking at the pools leaves their free
// lists and chunk order exactly as they were.
#include "debugger/engine/services/pool_inspection.h"

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/pool_chunks.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine {

using namespace chunk_layout;

std::vector<chunk_view> pool_chunks(uint16_t pool) {
  std::vector<chunk_view> chunks;
  for (unsigned char* chunk = ses_services().pools[pool]; chunk != nullptr; chunk = next_chunk(chunk)) {
    chunk_view view{load32(chunk + kChunkSize), load32(chunk + kLargestFree), {}};
    for (uint32_t at = load32(chunk + kFreeHead); at != 0; at = load32(chunk + at + kFreeNext))
      view.free_sizes.push_back(load32(chunk + at + kBlockSize));
    chunks.push_back(view);
  }
  return chunks;
}

uint32_t pool_block_size(const void* address) {
  return load32(static_cast<const unsigned char*>(address) - kBlockHead + kBlockSize);
}

}  // namespace debugengine
