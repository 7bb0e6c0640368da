// Moveable global memory: blocks named by a handle, zero-filled when asked
// (flag 0x40), whose address is obtained by locking them. A handle stays
// the same when its block is resized; the address may move while the block
// is unlocked. Failures set the call error (call_error.h): 8 when memory is
// short, 6 for a handle that names no block.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

inline constexpr uint32_t kMoveableZeroed = 0x42;

MemHandle global_alloc(uint32_t flags, uint32_t size);
MemHandle global_realloc(MemHandle handle, uint32_t size, uint32_t flags);
// Null on success, the handle when it names no block.
MemHandle global_free(MemHandle handle);
void* global_lock(MemHandle handle);
bool global_unlock(MemHandle handle);
}  // namespace printplatform

// Test probe: how many global blocks are allocated now.
extern "C" __attribute__((visibility("default"))) uint32_t ExZqProbeGlobalBlocksInUse();
