// What the block primitives fralloc and frfree keep beside the blocks.
#pragma once

#include <cstddef>

namespace formdefs {

// Blocks of fralloc not yet given back with frfree, over the process.
std::size_t live_global_blocks();

}  // namespace formdefs
