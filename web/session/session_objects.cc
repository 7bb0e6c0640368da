#include "web/session/session_objects.h"

#include <cstring>

#include "platform/os/threads/interlocked.h"

namespace websub {

bool is_object_instance(const OBJECT_REFERENCE& reference) {
  return reference.header != nullptr && std::memcmp(reference.header->eye_catcher, "OCAE", 4) == 0;
}

void count_reference(const OBJECT_REFERENCE& reference) {
  platform::os::interlocked_increment(&reference.header->count);
}

void release_reference(OBJECT_REFERENCE* reference) {
  if (reference->header != nullptr) platform::os::interlocked_decrement(&reference->header->count);
  reference->header = nullptr;
  reference->class_index = 0;
}

}  // namespace websub
