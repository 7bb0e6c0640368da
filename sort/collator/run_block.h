// The work file's block: a 12-byte header (run link, next block, record
// count; unsigned 32-bit little-endian) and the records in slots, in sorted
// order. The run link of a run's first block names the first block of the
// run written before it (0 for the first run); the next block is 0 in a
// run's last block.
#pragma once

#include <cstdint>

namespace recordcollator {

inline constexpr uint32_t kRunBlockHeaderBytes = 12;

struct RunBlockHeader {
  uint32_t run_link = 0;
  uint32_t next_block = 0;
  uint32_t record_count = 0;
};

void encode_run_block_header(const RunBlockHeader& header, uint8_t* block);
RunBlockHeader decode_run_block_header(const uint8_t* block);

inline uint32_t records_per_block(uint32_t block_size, uint32_t slot) {
  return (block_size - kRunBlockHeaderBytes) / slot;
}

}  // namespace recordcollator
