// The counted object reference a session of data kind "1" holds.
#pragma once

#include "runtime/core/objects/object_blocks.h"

namespace websub {

// Whether a reference names an object instance of the runtime ("OCAE").
bool is_object_instance(const OBJECT_REFERENCE& reference);
// One more counted reference to the object (interlocked).
void count_reference(const OBJECT_REFERENCE& reference);
// One counted reference less; both words of the reference become 0.
void release_reference(OBJECT_REFERENCE* reference);

}  // namespace websub
