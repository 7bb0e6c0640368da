// The work-area pools of the debuggee-access code: five pools of chunks
// taken from the program heap, each chunk handing out tagged blocks from an
// address-ordered free list. A chunk is (request / 4064) x 4096 + 4096
// bytes: a 16-byte head, the blocks, and "AREA_END" in its last bytes. A
// block carries an 8-byte head ("AREA" and its size) before the address
// the caller gets; requests grow by the head and to a multiple of 8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace faultreport {

inline constexpr unsigned kPoolCount = 5;

// A zero-filled block, or null when the size is 0, the pool does not exist
// or memory is short.
void* pool_alloc(size_t size, unsigned pool);
inline void* pool_alloc(size_t size) { return pool_alloc(size, 0); }
// Frees a block of any pool; a block without its tag is left alone.
void pool_free(void* block);
void pool_free_one(unsigned pool);
void pool_free_all();

// For tests: the chunks of a pool and the bytes of its newest chunk.
size_t pool_chunk_count(unsigned pool);
size_t pool_newest_chunk_size(unsigned pool);

}  // namespace faultreport
