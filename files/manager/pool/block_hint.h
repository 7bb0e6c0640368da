// Where a cached block lay when it was last used, kept by a reader that
// looks the same blocks up again and again (an index view, one for each of
// its children; a descent, for the leaf it ended in): the next use starts
// from the block's descriptor instead of its hash chain, and what that use
// reads can be fetched as soon as the block's number is known. Only ever a
// hint: a block that left the pool or lies elsewhere now is looked up as
// without one, and the hint corrected (buffer_pool.h).
#pragma once

#include <cstdint>

namespace filekeeper {

struct BlockHint {
  const void* unit = nullptr;
  uint64_t pool = 0;  // which pool it was taken from (none is 0)
  uint32_t number = 0;
};

}  // namespace filekeeper
