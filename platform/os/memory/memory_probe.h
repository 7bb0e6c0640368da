// Whether the process can read a range of its own memory, found out without
// touching it: a range that is not mapped readable gives false instead of a
// fault. For services that check the blocks a caller hands them.
#pragma once

#include <cstddef>

namespace platform::os {

// False for a null address, for a range that wraps, and for any byte that
// is not readable; true for an empty range at a non-null address.
bool memory_readable(const void* address, size_t length);

}  // namespace platform::os
