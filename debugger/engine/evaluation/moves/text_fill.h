// The text fill of the move table: a text or byte-string source laid over
// the target's value after spaces (national spaces for category 40), and
// repeated to its end for an ALL value.
#pragma once

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// `target` is the caller's target (fetched first for its current length
// when it names a data item), `work` the operand the result hangs on, its
// descriptor carrying the target's code class. 0, 1 (the fetch's message),
// 100.
uint16_t mov_text_fill(operand_rec* source, operand_rec* target, operand_rec* work, msg_rec** slot);

}  // namespace debugengine
