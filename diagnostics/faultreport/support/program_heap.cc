#include "diagnostics/faultreport/support/program_heap.h"

#include "platform/os/memory/heap.h"

namespace faultreport {
namespace {

platform::os::Heap* program_heap() {
  static platform::os::Heap* heap = platform::os::Heap::create(0, false);
  return heap;
}

}  // namespace

void* heap_allocate(size_t size) {
  platform::os::Heap* heap = program_heap();
  return heap == nullptr ? nullptr : heap->allocate(size, true);
}

void heap_free(void* block) {
  if (block != nullptr) program_heap()->free(block);
}

}  // namespace faultreport
