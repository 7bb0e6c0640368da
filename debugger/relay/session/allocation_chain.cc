/*
 * Serves zero-filled blocks from calloc, each behind a header that links it into one process-wide
 * list, so a single walk frees whatever was handed out since the last release.
 */
#include "debugger/relay/session/allocation_chain.h"

#include <cstdlib>
#include <new>

#include "debugger/relay/wire/wire_items.h"

namespace dbgrelay {
namespace {

struct alignas(alignof(std::max_align_t)) block_header {
  block_header* next;
  uint64_t size;
};

block_header* chain = nullptr;
size_t held = 0;

}  // namespace

void* relay_alloc(uint32_t size) {
  void* raw = std::calloc(1, sizeof(block_header) + size);
  if (raw == nullptr) return nullptr;
  auto* header = static_cast<block_header*>(raw);
  header->next = chain;
  header->size = size;
  chain = header;
  ++held;
  return header + 1;
}

void* chain_alloc(uint64_t size) {
  // The bound keeps header plus size within 32 bits, so a larger 64-bit size is refused before the
  // cast could cut it down.
  void* block = size <= UINT32_MAX - sizeof(block_header) ? relay_alloc(static_cast<uint32_t>(size)) : nullptr;
  if (block == nullptr) throw relay_failure{-1};
  return block;
}

void release_allocations() {
  while (chain != nullptr) {
    block_header* next = chain->next;
    std::free(chain);
    chain = next;
  }
  held = 0;
}

size_t allocations_held() { return held; }

}  // namespace dbgrelay
