// An evaluated operand's data reference replaced by the item's value.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Fetches the item (on a copy of the reference) and makes the operand a
// value of form 1: 0, 1 with the fetch's message, 100.
uint16_t cnv_fetch_operand_value(operand_rec* operand, msg_rec** message);

}  // namespace debugengine
