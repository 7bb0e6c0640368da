// Conditions evaluated against the current data of the program under
// debug: DBQ_IF's, the data checks' and the breakpoints' COND.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The condition `tree` of `program` at `level` for `thread`: 0 with the
// truth value (0 or 1), 1 with the evaluation's message (*truth left as
// it was), 100.
uint16_t cmd_eval_condition(prg_node* program, const level_rec* level, expr_node* tree, uint32_t thread,
                            uint16_t* truth, msg_rec** message);

// The analysed IF operand for the selected thread into *truth: 0, 1 (the
// message queued), 100.
uint16_t cmd_if_evaluate(const parsed_cmd* operand, uint16_t* truth);

}  // namespace debugengine

namespace debugengine {

// The condition part of a breakpoint's stop decision for `thread` in
// `program`: 10 without a condition, 30 when it holds, 20 when it does not
// or cannot be evaluated (its message is dropped). An operand with object
// operations is analysed again first; a shortage of memory ends the
// running entry with -3.
int cmd_break_condition(prg_node* program, uint32_t thread, const counted_text* condition, const parsed_cmd* operand,
                        const level_rec* level);

}  // namespace debugengine
