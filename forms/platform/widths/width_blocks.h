// Blocks of the width tables.
// One zero-filled block of the width tables, taken with ExZqMemSpget: its
// address, and its handle in `handle`; null (handle null) when memory fails.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

template <typename Block>
Block* take_width_block(MemHandle& handle, uint32_t* error) {
  Block* block = nullptr;
  ZqSpgetList list[] = {{&block, sizeof(Block)}, {nullptr, kSpgetListEnd}};
  handle = ExZqMemSpget(list, error);
  return handle == nullptr ? nullptr : block;
}

// A block that keeps its own handle in `own_handle`; error 1 when memory fails.
template <typename Block>
Block* take_self_owned_block(uint32_t* error) {
  MemHandle handle = nullptr;
  uint32_t ignored = 0;
  Block* block = take_width_block<Block>(handle, &ignored);
  if (block == nullptr) {
    if (error != nullptr) *error = kUniNoMemory;
    return nullptr;
  }
  block->own_handle = handle;
  return block;
}

// A failed table request: the error number, and null as the result.
inline std::nullptr_t width_failure(uint32_t* error, uint32_t number) {
  if (error != nullptr) *error = number;
  return nullptr;
}

inline void free_width_block(MemHandle handle) {
  if (handle != nullptr) ExZqMemSpdel(handle);
}

// Frees a list whose entries each keep the next entry and its handle; the
// first entry's handle is kept by the owner of the list.
template <typename Entry>
void free_width_list(Entry* entry, MemHandle handle) {
  while (entry != nullptr) {
    Entry* next = entry->next;
    MemHandle next_handle = entry->next_handle;
    free_width_block(handle);
    entry = next;
    handle = next_handle;
  }
}

}  // namespace printplatform
