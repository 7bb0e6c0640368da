// Planting and lifting an entry's breakpoint instruction through the target
// layer, at the symbolic address (load module, program-section name,
// offset) of the entry's section.
#pragma once

#include "debugger/engine/points/point_table/point_table.h"

namespace debugengine {

// The internal errors of one caller for a section without a usable storage
// entry: none found (32), no memory for its name (100), another kind.
struct pnt_address_errors {
  uint16_t missing;
  uint16_t no_memory;  // 0: the caller gets 0 back instead
  uint16_t unusable;
};

// 1 when the entry's address can be built, 0 no memory for it: the checks
// a plant makes, without the target call (the module is away).
int pnt_check_address(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors);
// 1 planted, 0 no memory (for the name or in the target).
int pnt_plant(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors);
// 1 lifted, 0 the target had no memory.
int pnt_lift(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors);

// Lifts an entry left without kinds, as a delete does: nothing while the
// unit is unloaded or the breakpoint not planted; no target call while the
// program's points are lifted; a failed lift ends the call with -3.
void pnt_lift_emptied(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors);

}  // namespace debugengine
