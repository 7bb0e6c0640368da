// The private heaps of the web library. Every heap the library makes is
// recorded in one process-wide set (guarded by its own mutex) until the
// library destroys it, so that a work area whose heap or internal-area
// address the library never handed out, or took back already, is recognised
// without reading through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "web/websub.h"

namespace websub {

// A heap without serialisation (one thread per request), recorded; null
// when the system refuses.
platform::os::Heap* create_private_heap(std::size_t initial_size);
void destroy_private_heap(platform::os::Heap* heap);
// Whether `heap` is a live heap of this library and `block` a live block of
// it holding at least `size` bytes.
bool is_library_block(platform::os::Heap* heap, const void* block, std::size_t size);

// Gives a block back to its heap. Use it, not Heap::free, for every block
// of a library heap: it counts the change, as destroy_private_heap does.
void free_library_block(platform::os::Heap* heap, void* block);
// A count that moves whenever a library heap or block is given back: an
// answer of is_library_block stays true while the count has not moved.
uint64_t library_blocks_generation();

// A new heap holding one zero-filled block of `size` bytes; null with
// nothing made. WBSUB_ALLOC_PRIVATE traces and reports 3002 on failure;
// the quiet form does not.
void* WBSUB_ALLOC_PRIVATE(WBSUB_WORK_AREA* work, platform::os::Heap** heap, std::size_t size);
void* WBSUB_ALLOC_QUIET(platform::os::Heap** heap, std::size_t size);

}  // namespace websub
