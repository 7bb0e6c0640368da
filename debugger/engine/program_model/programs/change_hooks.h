// The debug-information change hooks: one procedure slot per interested
// category, told what the load-module life cycle did to the units.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/modules/module_list.h"

namespace debugengine {

// Change codes.
enum dbi_change : uint16_t {
  kUnitNew = 6, kUnitKept = 7, kUnitDropped = 8, kLoadPassEnd = 9,
  kUnitUnloaded = 10, kUnloadPassEnd = 11, kUnitTargetEnded = 12, kTargetEndPassEnd = 13,
  kSessionDetached = 17,
};

// Stores the procedure in the slot of category 1 or 11-17; other
// categories have no slot and are ignored.
void dbi_set_hook(uint16_t category, dbi_hook procedure);
// For each set slot in slot order: the per-unit calls of the pass that
// `notification` (9, 11, 13 or 17) closes, units in module order and
// modules in list order, then (notification, null).
void dbi_notify_hooks(uint16_t notification);

}  // namespace debugengine
