// Blocks for byte areas that may grow large, such as a download kept in
// memory. A block of a megabyte or more is an anonymous mapping advised for
// transparent huge pages, so that its fresh memory arrives two megabytes per
// page fault instead of four kilobytes, and it grows by moving its pages,
// never by copying its bytes. Smaller blocks come from malloc. Every block,
// of either kind, is freed with large_block_free and nothing else.
#pragma once

#include <cstddef>

namespace platform::os {

// A block of `size` bytes (0 gives a block too), or null when memory is
// short. Its contents are undefined.
void* large_block_allocate(std::size_t size);

// The block made `size` bytes long, keeping its first bytes up to the
// smaller of both lengths; it may move. Null when memory is short, and the
// block is then as it was. A null block is allocated.
void* large_block_resize(void* block, std::size_t size);

// Frees a block of these functions; null is ignored.
void large_block_free(void* block);

// The length the block was allocated or last resized to.
std::size_t large_block_size(const void* block);

}  // namespace platform::os
