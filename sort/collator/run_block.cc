/*
 * Converts a run block's header to and from the first 12 bytes of a block, one byte at a time, so
 * the stored form does not depend on the host's byte order.
 */
#include "sort/collator/run_block.h"

namespace recordcollator {
namespace {

void put32(uint8_t* at, uint32_t value) {
  // 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

}  // namespace

void encode_run_block_header(const RunBlockHeader& header, uint8_t* block) {
  put32(block, header.run_link);
  put32(block + 4, header.next_block);
  put32(block + 8, header.record_count);
}

RunBlockHeader decode_run_block_header(const uint8_t* block) {
  return {get32(block), get32(block + 4), get32(block + 8)};
}

}  // namespace recordcollator
