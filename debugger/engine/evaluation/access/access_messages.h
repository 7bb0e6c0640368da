// The messages fetch and store hand back: the number with the reference's
// data name as its insert (none when the reference has no name).
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Puts the message into *message: 1, or 100 without memory (nothing kept).
uint16_t acc_hand_back(msg_rec** message, uint16_t number, const data_ref* named);

}  // namespace debugengine
