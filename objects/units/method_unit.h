// The entry and exit of a method written as a compiled COBOL method. An
// exported method entry hands its procedure to `run_method`:
//
//   extern "C" intptr_t __CLASS__ENTRY_NAME(METHOD_INVOCATION_BLOCK* block, intptr_t) {
//     return object_units::run_method(class_unit(), kName, block, [](UnitContext& method) { ... });
//   }
//
// Entry: the frame mark, "GCB2" in the class's second block, the class work
// area (QTR1GGWA kind 1), the receiver counted in use (QTR1LOBJ 0 or 4), the
// entry service (QTR1PLAN 20 on the method's first entry in the run unit,
// else 24) with the method's argument byte count, the local references set
// to NULL (QTR1INIT). Exit, also after a procedure that returns early: the
// local references released (QTR1DOBJ 8), the receiver's use ended (QTR1LOBJ
// 8 or 12), the exit service (QTR1PLAN 16), which returns the method's call
// with its result.
//
// Result on x86-64: a 4-byte RETURNING item in the low half; an object
// reference as the object header's address, its class level in the invoker
// block's first word (the block's zero word, which the invoker cleared).
// An invoker that asked for a value (bit 7 of the block's flags) of a
// method without RETURNING item finds bit 6 set: no value was delivered.
//
// The procedure runs between frames that the runtime may leave by jumping
// (an exit of the run unit through a pending GOBACK): like compiled code, it
// keeps nothing that needs destroying across a CALL or an INVOKE.
#pragma once

#include <csetjmp>
#include <cstdint>

#include "objects/units/class_unit.h"
#include "objects/units/unit_frame.h"

namespace object_units {

// Enters method `index` of the class on the invoker's block; the frame's
// contexts are recorded by the caller.
UnitContext enter_method(ClassUnit& unit, uint32_t index, METHOD_INVOCATION_BLOCK* block, UnitFrame& frame);
// Leaves the method through the runtime's exit service; does not return.
[[noreturn]] void leave_method(ClassUnit& unit, uint32_t index, const UnitContext& method);

template <typename Procedure>
[[gnu::noinline]] intptr_t run_method(ClassUnit& unit, uint32_t index, METHOD_INVOCATION_BLOCK* block,
                                      Procedure&& procedure) {
  UnitFrame frame{};
  if (setjmp(frame.cbl.exit_context) != 0) return static_cast<intptr_t>(frame.cbl.result);
  UnitContext method = enter_method(unit, index, block, frame);
  if (setjmp(frame.cbl.resume_context) == 0) procedure(method);
  leave_method(unit, index, method);
}

}  // namespace object_units
