// The load-module life cycle: at each load, unload, target end and session
// end, which translation units are read, kept, re-validated, suspended or
// dropped, and who is told.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/program_model/threads/stop_modules.h"

namespace debugengine {

enum dbi_update_request : int {
  kEndDetached = 0, kEndSession = 1, kTargetEnded = 2, kModulesLoaded = 3, kModulesUnloaded = 4,
};

// One block of the dropped-unit chain: the ordinals of one module's
// dropped units.
struct dropped_units {
  dropped_units* previous;
  uint16_t module_id;
  uint16_t count;
  uint16_t ordinals[1];  // `count` of them
};

// A load or an unload writes into the stop event record (EVT, pool 5): the
// event type, `module_ids` (a count, then the accepted load-module IDs) and
// `dropped_units` (a chain of dropped_units blocks, newest first).
inline constexpr uint16_t kEventModulesLoaded = 9;
inline constexpr uint16_t kEventModulesUnloaded = 10;

// Requests 3 and 4 take the stop's module list and answer 1 when a module
// was accepted (3) or known (4); the others answer 0. Memory shortage ends
// the call with -3; a program-ID answer other than none is internal error
// 11200.
int dbi_update_modules(int request, const stop_module* modules, EVT* event);

}  // namespace debugengine
