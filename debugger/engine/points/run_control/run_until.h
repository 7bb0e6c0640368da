// Run until: DBQ_RUNT runs the program until it reaches the location its
// operand names. The target is kept in the session; points of category 16
// are planted in the programs that hold it, now or when they become
// active, and a hit on the target thread ends the run.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct frm_frame;

// Location kinds of a run target (the low 4 bits of loc_node::kind).
enum : uint8_t {
  kRunStatement = 1, kRunEntry = 2, kRunExit = 3, kRunKinds = 4, kRunNext = 5, kRunFile = 6, kRunPending = 8,
  kRunOut = 10,
};

// After parse and analysis: 0 the run may start, 1 refused (message
// queued), 100 memory shortage.
int runt_setup(void* resolved, void* deferred);
// Ends any run-until.
void runt_clear();
// A target parked for a program not loaded then, analysed again once its
// unit was read, becomes the run target: 1, or 0 on a memory shortage.
int runt_arm_target(const parsed_cmd* record);
// A hit of a category-16 point on `thread`: 1 when the run ends there.
int runt_check_stop(uint32_t thread, EVT* evt);
// The check and change hooks of category 16.
int runt_flow_hook(uint16_t code, uint16_t value, uint32_t thread, frm_frame* frame);
void runt_module_hook(uint16_t code, prg_node* root);

}  // namespace debugengine
