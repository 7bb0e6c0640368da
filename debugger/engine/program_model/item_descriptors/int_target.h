// Values converted into a signed 32-bit integer through the general move:
// the target is a native 4-byte binary of 10 digits, signed.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Moves the source (a value or a data reference, fetched first) into the
// integer: 0 with *value, a warning of the move possibly left in *slot; 1
// with the move's message in *slot; 100. `code_class` is the target's.
uint16_t cnv_move_to_int32(operand_rec* source, uint16_t code_class, int32_t* value, msg_rec** slot);

// The item the reference names (its descriptor chain given, its numeric
// attributes from its description record) as an integer: 0 with *value;
// 1 when the move refuses it or has to cut it; 100.
uint16_t cnv_item_to_int32(item_desc* chain, data_ref* ref, uint16_t code_class, int32_t* value);

}  // namespace debugengine
