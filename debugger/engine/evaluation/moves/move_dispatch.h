// The value move dispatcher: any source value (or data item, fetched
// first) into the form of a target's descriptor.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

inline constexpr uint16_t kNoShiftedForm = 5058;
inline constexpr uint16_t kNoCodeTableForm = 5056;

// Normalises the source (byte order, width), converts its code class, runs
// the move table's routines and brings the result into the target's byte
// order; the new value hangs on the target. 0 (a warning may stand in the
// slot), 1 a message in the slot and nothing moved, 100 no memory.
uint16_t cnv_move_value(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
