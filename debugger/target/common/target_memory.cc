#include "debugger/target/common/target_memory.h"

#include <cstdint>
#include <cstring>

#include "outside/dbgalloc/dbgalloc.h"

namespace dbgtarget {

void* allocate_zeroed(size_t size) {
  if (size > UINT32_MAX) return nullptr;
  void* block = dbgalloc_allocate(static_cast<uint32_t>(size), "$*");
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

void release(void* block) { dbgalloc_free(block); }

char* copy_text(const char* text, size_t length) {
  char* copy = static_cast<char*>(allocate_zeroed(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

char* copy_text(const char* text) { return copy_text(text, std::strlen(text)); }

}  // namespace dbgtarget
