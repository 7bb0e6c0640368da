// The debugger allocation library: every block of the debug target layer
// comes from here. A thin layer over the process heap that knows each live
// block, so that tests can see every block freed exactly once, and that can
// be told to refuse allocations (the callers' "no memory" paths).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// A block of at least `size` bytes, or null when no memory is left (or the
// fault setting refuses it). The tag is kept with nothing; the target layer
// always passes "$*". The caller zeroes the block itself.
__attribute__((visibility("default"))) void* dbgalloc_allocate(uint32_t size, const char* tag);

// Releases a block of dbgalloc_allocate; null is ignored. A pointer that is
// not a live block (freed twice, never allocated) is counted as a bad free
// and left alone.
__attribute__((visibility("default"))) void dbgalloc_free(void* block);

// Releases every block still live that the calling thread allocated; called
// after the target layer has freed a debuggee's blocks one by one, so a
// block released here was leaked. Blocks of other threads (another
// debuggee's) stay. Every operation is safe from any thread.
__attribute__((visibility("default"))) void dbgalloc_clean_up();

// Test controls: the live blocks, the bad frees and the blocks clean-up had
// to release since the last reset; and the fault setting: after `allowed`
// more allocations every allocation fails (-1 switches the fault off).
struct dbgalloc_counts {
  uint32_t live_blocks;
  uint32_t bad_frees;
  uint32_t released_by_clean_up;
};
__attribute__((visibility("default"))) dbgalloc_counts dbgalloc_counters();
__attribute__((visibility("default"))) void dbgalloc_reset_counters();
__attribute__((visibility("default"))) void dbgalloc_fail_after(int32_t allowed);
}
