// The NSAPI library's compiled class WBSUB-SESSION-ADAPTER: a subclass of
// the root class YJBASE (NEW, CREATE, INIT, _FINALIZE and GETCLASS are the
// root class's) whose own instance method SWEEP-SESSION does nothing, so an
// object of it, or of a class deriving from it, can be kept as a session's
// object data and swept when the session expires. The library makes no
// instance of it and exports no factory entry: the class is reached through
// `session_adapter_class` inside the library (and its tests).
#pragma once

#include <cstdint>

#include "objects/units/unit_exports.h"
#include "runtime/core/objects/object_blocks.h"

namespace websub {
// The class's factory information block.
CLASS_BLOCK* session_adapter_class();
}  // namespace websub

// SWEEP-SESSION: no arguments, no RETURNING item; does nothing.
UNIT_EXPORT intptr_t session_adapter_sweep_session(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__WBSUB-SESSION-ADAPTER__ENTRY_SWEEP-SESSION");
