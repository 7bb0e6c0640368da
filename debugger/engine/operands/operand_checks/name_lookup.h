// A data name of an operand looked up in a program, its refusals as the
// operand checks hand them back.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct frm_frame;

// The record of the name `node` in `program` (an allocated copy, the
// caller frees it): 0 found; 14 the name is not available now (no record;
// nothing handed back, so that a tolerant caller may go on); 1 with 33
// (program, name) or 4380 (name) handed back; 100.
int opr_look_up_name(prg_node* program, const frm_frame* frame, uint32_t thread, const expr_node* node,
                     uint8_t** record, prg_node** owner, msg_rec** message);

}  // namespace debugengine
