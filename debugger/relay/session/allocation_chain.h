// The allocation chain: every block handed out during the current request
// (to the engine through `relay_alloc`, and the native records the request
// decoder builds), freed together when a request completes.
//
// A block's header keeps the chain link and the requested size in front of
// it; the header is as large as the strictest fundamental alignment, so
// every block is aligned for any record the engine keeps in it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbgrelay {

// A new block of `size` bytes, zero-filled, on the chain; null when memory
// is exhausted.
void* relay_alloc(uint32_t size);
// The same, or relay_failure -1 (exhausted memory).
void* chain_alloc(uint64_t size);
// Frees every block of the chain and empties it.
void release_allocations();
// Blocks now on the chain (for the tests).
size_t allocations_held();

}  // namespace dbgrelay
