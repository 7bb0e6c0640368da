// The counted object reference a session of data kind "1" holds.
#pragma once

#include "runtime/core/objects/object_blocks.h"

namespace websub {

// Whether a reference names an object instance of the runtime ("OCAE").
bool is_object_instance(const OBJECT_REFERENCE& reference);
// One more counted reference to the object (interlocked).
void count_reference(const OBJECT_REFERENCE& reference);
// One counted reference less through the runtime's counting, which deletes
// the object when the count reaches 0; both words of the reference become 0
// (the program decreaseRefCounter).
void release_reference(OBJECT_REFERENCE* reference);
// Invokes SWEEP-SESSION on the object when its class has the method, then
// releases the reference as `release_reference` does (the program
// invokeSweepSession).
void sweep_and_release_reference(OBJECT_REFERENCE* reference);

}  // namespace websub
