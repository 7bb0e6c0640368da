// Subscripts and reference modifications written as expressions: each
// expression evaluated, converted into a signed 32-bit integer through the
// general move and checked against the item's bounds; the result is a new
// operand whose data reference carries one more subscript or the
// reference modification, and whose descriptors describe the element or
// substring selected. The input operand is left as it was.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr uint16_t kSubscriptOutOfRange = 4368;
inline constexpr uint16_t kLeftmostOutOfRange = 4363;
inline constexpr uint16_t kLengthOutOfRange = 4364;

// The table operand (its first descriptor a table level) subscripted by
// the expression: 0 with *result (pool 0), 1 with 4368 or the evaluation's
// message, 100.
uint16_t cnv_eval_subscript(const operand_rec* table, expr_node* subscript, const value_object_ref* object,
                            operand_rec** result, msg_rec** message);
// The item reference-modified by the node's leftmost position (left child)
// and optional length (right child): 0 with *result, 1 with 4363, 4364 or
// the evaluation's message, 100.
uint16_t cnv_eval_refmod(const operand_rec* item, const expr_node* refmod, const value_object_ref* object,
                         operand_rec** result, msg_rec** message);

// 4368 with the reference's data name and the position of the subscript
// being added (1 for its first); null without memory.
msg_rec* cnv_subscript_message(const data_ref* ref);
// 4368 with the reference's data name (empty without a reference) and
// `position`, for a subscript checked before any is evaluated.
msg_rec* cnv_subscript_message_at(const data_ref* ref, uint32_t position);
// A message with the name as its one insert; null without memory.
msg_rec* cnv_refmod_message(uint16_t number, const name_record* name);

}  // namespace debugengine
