// The private heaps of module contexts, on the platform's heaps: growable,
// serialised, blocks named by their address. Failures set the call error.
#pragma once

#include <cstddef>
#include <cstdint>

namespace printplatform {

void* private_heap_create(uint32_t options, size_t initial, size_t maximum);
bool private_heap_destroy(void* heap);
void* private_heap_alloc(void* heap, uint32_t flags, size_t size);
// Added bytes are zero when `flags` holds 8.
void* private_heap_realloc(void* heap, uint32_t flags, void* block, size_t size);
bool private_heap_free(void* heap, uint32_t flags, void* block);

}  // namespace printplatform

// Test probe: how many private heaps exist now.
extern "C" __attribute__((visibility("default"))) uint32_t ExZqProbeHeapsInUse();
