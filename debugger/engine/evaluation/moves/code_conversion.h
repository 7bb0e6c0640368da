// The code conversion of a move's source by its code class: shifted and
// double-byte forms, the caller's byte conversion, and the code tables;
// the target's class follows the form the source was brought into.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// Replaces the source's value by its converted copy (pool 0; the caller's
// value is left as it was) and sets the classes: 0, 1 with 5058 or 5056
// in the slot, 100.
uint16_t mov_convert_code_class(operand_rec* source, item_desc* target, msg_rec** slot);

}  // namespace debugengine
