/*
 * Serves requests first-fit from free lists that are threaded through the free bytes of heap
 * chunks, with one vector of chunks per pool. An allocation tries the chunks whose largest free
 * block is big enough, newest first, and takes a new chunk when none serves. Freeing finds the
 * chunk by address, merges the block with free neighbours and hands a wholly free chunk back to
 * the program heap. The pools are shared by all callers and no lock guards them.
 */
#include "diagnostics/faultreport/support/work_pools.h"

#include <cstring>
#include <vector>

#include "diagnostics/faultreport/support/program_heap.h"

namespace faultreport {
namespace {

constexpr size_t kChunkHead = 16;
constexpr size_t kChunkTail = 16;  // "AREA_END" and its NUL, kept 8-aligned
constexpr size_t kBlockHead = 8;
// The usable bytes of a 4096-byte chunk: 4096 - 16 - 16.
constexpr size_t kLargestInChunk = 4064;
constexpr char kBlockTag[4] = {'A', 'R', 'E', 'A'};
constexpr uint32_t kNoBlock = 0;  // offset 0 is the chunk head, never a block

// A free block's first 8 bytes: the next free block's offset and its size.
struct FreeBlock {
  uint32_t next;
  uint32_t size;
};

struct Chunk {
  char* memory;
  size_t size;
  // Must equal the biggest size in the free list, 0 for an empty list: pool_alloc skips chunks by
  // it and pool_free recognises a wholly free chunk by it.
  size_t largest_free;
  uint32_t first_free;  // offset, kNoBlock for none
};

std::vector<Chunk> pools[kPoolCount];  // newest chunk first

FreeBlock* free_at(Chunk& chunk, uint32_t offset) { return reinterpret_cast<FreeBlock*>(chunk.memory + offset); }

size_t usable_bytes(const Chunk& chunk) { return chunk.size - kChunkHead - kChunkTail; }

void recompute_largest(Chunk& chunk) {
  chunk.largest_free = 0;
  for (uint32_t at = chunk.first_free; at != kNoBlock; at = free_at(chunk, at)->next) {
    chunk.largest_free = std::max<size_t>(chunk.largest_free, free_at(chunk, at)->size);
  }
}

// `size` includes the head, and pool_free reads it back to know how much to return. The head
// overwrites the free-list entry, so the block must be unlinked first.
void* tag_block(char* block, size_t size) {
  std::memcpy(block, kBlockTag, 4);
  uint32_t stored = static_cast<uint32_t>(size);
  std::memcpy(block + 4, &stored, 4);
  std::memset(block + kBlockHead, 0, size - kBlockHead);
  return block + kBlockHead;
}

// Takes `size` bytes from the chunk's free list; null when nothing fits.
void* take_from(Chunk& chunk, size_t size) {
  uint32_t* link = &chunk.first_free;
  for (uint32_t at = chunk.first_free; at != kNoBlock; link = &free_at(chunk, at)->next, at = *link) {
    FreeBlock* block = free_at(chunk, at);
    if (block->size < size) continue;
    bool was_largest = block->size == chunk.largest_free;
    if (block->size <= size + 8) {
      // Exactly the size, or 8 bytes more: too little to stay free, taken whole.
      size = block->size;
      *link = block->next;
    } else {
      // The front is handed out and the rest takes the block's place in the list, which keeps
      // address order: 24 bytes taken from 64 at offset 16 leave 40 at offset 40.
      FreeBlock rest{block->next, static_cast<uint32_t>(block->size - size)};
      uint32_t rest_at = at + static_cast<uint32_t>(size);
      *free_at(chunk, rest_at) = rest;
      *link = rest_at;
    }
    // The maximum can fall only when the block taken had that size, so other cases need no walk.
    if (was_largest) recompute_largest(chunk);
    return tag_block(chunk.memory + at, size);
  }
  return nullptr;
}

void* new_chunk(std::vector<Chunk>& pool, size_t request, size_t size) {
  size_t bytes = request / kLargestInChunk * 4096 + 4096;
  // The head and rounding can outgrow the first 4096 bytes: a request of 4060 rounds to 4072, and
  // 4072 + 32 is more than 4096, so the chunk becomes 8192.
  if (bytes < kChunkHead + kChunkTail + size) bytes += 4096;
  auto* memory = static_cast<char*>(heap_allocate(bytes));
  if (memory == nullptr) return nullptr;
  std::memcpy(memory + bytes - 9, "AREA_END", 9);
  Chunk chunk{memory, bytes, 0, kNoBlock};
  size_t rest = usable_bytes(chunk) - size;
  if (rest >= kBlockHead + 8) {
    uint32_t rest_at = static_cast<uint32_t>(kChunkHead + size);
    *free_at(chunk, rest_at) = {kNoBlock, static_cast<uint32_t>(rest)};
    chunk.first_free = rest_at;
    chunk.largest_free = rest;
  } else {
    // A rest of 8 bytes joins the block and is counted in its stored size; otherwise the freed
    // blocks could never add up to the whole chunk again.
    size += rest;
  }
  void* block = tag_block(memory + kChunkHead, size);
  pool.insert(pool.begin(), chunk);
  return block;
}

// Puts the block back into its chunk's free list, merging neighbours.
void give_back(Chunk& chunk, uint32_t at, uint32_t size) {
  uint32_t* link = &chunk.first_free;
  uint32_t previous = kNoBlock;
  while (*link != kNoBlock && *link < at) {
    previous = *link;
    link = &free_at(chunk, *link)->next;
  }
  FreeBlock* block = free_at(chunk, at);
  *block = {*link, size};
  *link = at;
  // With 24 bytes free at 16 and 4016 at 64, freeing 24 at 40 first joins the follower (4040 at
  // 40), then the predecessor (4064 at 16), which is a whole 4096-byte chunk.
  if (block->next != kNoBlock && at + block->size == block->next) {
    FreeBlock* next = free_at(chunk, block->next);
    block->size += next->size;
    block->next = next->next;
  }
  if (previous != kNoBlock) {
    FreeBlock* before = free_at(chunk, previous);
    if (previous + before->size == at) {
      before->size += block->size;
      before->next = block->next;
      block = before;
    }
  }
  chunk.largest_free = std::max<size_t>(chunk.largest_free, block->size);
}

}  // namespace

void* pool_alloc(size_t size, unsigned pool) {
  if (size == 0 || pool >= kPoolCount) return nullptr;
  size_t rounded = (size + kBlockHead + 7) / 8 * 8;
  if (size % 8 == 0) rounded = size + kBlockHead;
  std::vector<Chunk>& chunks = pools[pool];
  if (rounded <= kLargestInChunk) {
    for (Chunk& chunk : chunks) {
      if (chunk.largest_free < rounded) continue;
      if (void* block = take_from(chunk, rounded)) return block;
    }
  }
  return new_chunk(chunks, size, rounded);
}

void pool_free(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kBlockHead;
  for (std::vector<Chunk>& chunks : pools) {
    for (size_t i = 0; i < chunks.size(); ++i) {
      Chunk& chunk = chunks[i];
      if (block < chunk.memory + kChunkHead || block >= chunk.memory + chunk.size - kChunkTail) continue;
      // While a block lies free, its list entry covers the tag bytes, so freeing it a second time
      // stops here.
      if (std::memcmp(block, kBlockTag, 4) != 0) return;
      uint32_t size = 0;
      std::memcpy(&size, block + 4, 4);
      give_back(chunk, static_cast<uint32_t>(block - chunk.memory), size);
      if (chunk.largest_free == usable_bytes(chunk)) {
        // The memory goes first, since erasing the entry loses its address and ends the `chunk`
        // reference.
        heap_free(chunk.memory);
        chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }
}

void pool_free_one(unsigned pool) {
  if (pool >= kPoolCount) return;
  // Blocks still held from this pool become invalid with their chunks.
  for (Chunk& chunk : pools[pool]) heap_free(chunk.memory);
  pools[pool].clear();
}

void pool_free_all() {
  for (unsigned pool = 0; pool < kPoolCount; ++pool) pool_free_one(pool);
}

size_t pool_chunk_count(unsigned pool) { return pool < kPoolCount ? pools[pool].size() : 0; }

size_t pool_newest_chunk_size(unsigned pool) {
  return pool < kPoolCount && !pools[pool].empty() ? pools[pool].front().size : 0;
}

}  // namespace faultreport
