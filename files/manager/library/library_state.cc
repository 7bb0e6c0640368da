#include "files/manager/library/library_state.h"

#include "files/manager/library/cells.h"
#include "files/manager/filekeeper.h"

namespace filekeeper {
namespace {

constexpr std::size_t kHeapInitialSize = 64 * 1024;

// Plain pointers: the loader's end-of-library routine runs in no fixed order
// with the destructors of static objects, so there must be none to race.
platform::os::Mutex* mutex = nullptr;
platform::os::Heap* heap = nullptr;

__attribute__((constructor)) void on_load() { attach_library(); }
__attribute__((destructor)) void on_unload() { detach_library(); }

}  // namespace

platform::os::Heap* private_heap() { return heap; }
platform::os::Mutex* process_mutex() { return mutex; }

void attach_library() {
  // The name only gives tests the mutex fault points ("mutex_abandoned:filekeeper").
  if (mutex == nullptr) mutex = platform::os::Mutex::create("filekeeper").release();
  if (heap == nullptr) heap = platform::os::Heap::create(kHeapInitialSize, false);
}

void detach_library() {
  ForceTermFileManager();
  delete mutex;
  mutex = nullptr;
  forget_cells();
  if (heap != nullptr) platform::os::Heap::destroy(heap);
  heap = nullptr;
}

}  // namespace filekeeper
