// Operands parked for programs not loaded yet (pool 1): the deferred
// breakpoints, count points and run target, and the operands of
// breakpoints and count points given without a program.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct dfr_item;

struct deferred_state {
  dfr_item* lists[3];        // list kinds 11, 12, 16
  dfr_item* unqualified[2];  // list kinds 11, 12
};
// The current session's.
deferred_state& ses_deferred();

}  // namespace debugengine
