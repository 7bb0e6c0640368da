// The small records the literal and constant operands are made of, in
// work pool 0.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// A zero-filled operand of form 1; null without memory.
operand_rec* opr_new_value_operand();
// Numeric attributes of `digits` and `scale`; null without memory.
num_attr* opr_new_num_attr(uint32_t digits, int8_t scale);
// Frees the operand with what it holds; returns `result`.
uint16_t opr_drop_operand(operand_rec* operand, uint16_t result);
// A copy of the descriptor in the node's description field (the one there
// before is freed): 0 or 100.
uint16_t opr_keep_description(expr_node* node, const item_desc* desc);
// A message whose one insert is the bytes; null without memory.
msg_rec* opr_text_message(uint16_t number, const void* bytes, uint32_t length);

}  // namespace debugengine
