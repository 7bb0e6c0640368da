// The two compiled programs that give back the object reference a session
// of data kind "1" holds. Each is entered with the address of an 8-byte
// OBJECT_REFERENCE and runs as a compiled COBOL program does: its work area
// marked "HGCB" and the entry and exit services around its procedure. On a
// thread without a run unit (a session's timer thread) the program is the
// first of a run unit of its own, which ends when it leaves.
#pragma once

#include <cstdint>

#include "runtime/core/objects/object_blocks.h"

namespace websub {

// decreaseRefCounter: one counted reference less through the runtime's
// counting (a count reaching 0 deletes the object); both words become 0.
int32_t decrease_ref_counter(OBJECT_REFERENCE* reference);
// invokeSweepSession: SWEEP-SESSION, bound by name at run time, is invoked
// on the object when its class has it; an exception object it ends with
// goes to the runtime's exception service. Then as decreaseRefCounter.
int32_t invoke_sweep_session(OBJECT_REFERENCE* reference);

}  // namespace websub
