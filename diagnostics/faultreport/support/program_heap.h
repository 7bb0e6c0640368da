// The program's general-purpose heap, from which the state, the option
// values and the work-area pools take their memory. A refusal is a memory
// shortage ("OUT-MEMORY").
#pragma once

#include <cstddef>

namespace faultreport {

// Null when memory is short (the heap cannot even be made).
void* heap_allocate(size_t size);
void heap_free(void* block);

}  // namespace faultreport
