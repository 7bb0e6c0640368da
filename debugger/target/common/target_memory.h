// Blocks of the target layer: all from dbgalloc with the tag "$*", zeroed
// here so that every caller starts from a clean record.
#pragma once

#include <cstddef>

namespace dbgtarget {

void* allocate_zeroed(size_t size);
template <typename T>
T* allocate_record() {
  return static_cast<T*>(allocate_zeroed(sizeof(T)));
}
void release(void* block);
// An own copy of `text` (of at most `length` bytes when given), or null.
char* copy_text(const char* text);
char* copy_text(const char* text, size_t length);

}  // namespace dbgtarget
