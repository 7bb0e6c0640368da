/*
 * Thin calls over the runtime's counting of the object reference a session stores; the count lies
 * in the object's header, so copies of a reference share it.
 */
#include "web/session/session_objects.h"

#include <cstring>

#include "platform/os/threads/interlocked.h"
#include "web/session/release_programs.h"

namespace websub {

bool is_object_instance(const OBJECT_REFERENCE& reference) {
  // The header is tested first, so a zeroed reference gives false instead of a read through null.
  return reference.header != nullptr && std::memcmp(reference.header->eye_catcher, "OCAE", 4) == 0;
}

void count_reference(const OBJECT_REFERENCE& reference) {
  platform::os::interlocked_increment(&reference.header->count);
}

void release_reference(OBJECT_REFERENCE* reference) { decrease_ref_counter(reference); }

void sweep_and_release_reference(OBJECT_REFERENCE* reference) { invoke_sweep_session(reference); }

}  // namespace websub
