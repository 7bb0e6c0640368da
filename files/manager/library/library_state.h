// Process-wide resources of the library: the mutex through which callers
// serialize their use of the file manager and the private heap that every
// memory cell comes from. Both are made when the library is loaded and
// dropped when it is unloaded; after that the library counts as detached.
#pragma once

#include "platform/os/memory/heap.h"
#include "platform/os/threads/mutex.h"

namespace filekeeper {

// Null when the library is detached (or the heap could not be made).
platform::os::Heap* private_heap();
platform::os::Mutex* process_mutex();

// Library start and end; the loader calls them, tests may call them again.
void attach_library();
void detach_library();

}  // namespace filekeeper
