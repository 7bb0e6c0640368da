// A range of address space reserved without access and committed (made
// readable and writable) piece by piece, so that a buffer with a fixed
// upper bound grows in place without copying. Sizes are whole pages.
//
// Fault point (COBPLAT_FAULT, tests only): "range_commit" makes every
// commit fail with ENOMEM.
#pragma once

#include <cstddef>

namespace platform::os {

// The system's page size.
size_t page_size();

// Null when the system refuses (last_error() set).
void* reserve_range(size_t size);
// Makes [address, address + size) of a reserved range usable; false with
// last_error() set when the system refuses.
bool commit_range(void* address, size_t size);
// Gives the whole range back; false with last_error() set on failure.
bool release_range(void* address, size_t size);

}  // namespace platform::os
