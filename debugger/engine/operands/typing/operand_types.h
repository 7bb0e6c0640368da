// The operand type rules: whether two operands may be combined, compared,
// assigned, subscripted, qualified or reference-modified, and in which
// common form; NULL fitted to an object reference.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Reason codes of a refused pair.
enum : uint16_t {
  kReasonFigurativeReceives = 10,
  kReasonAssignment = 11,
  kReasonArithmetic = 12,
  kReasonNotPointer = 13,
  kReasonNotModifiable = 14,
  kReasonLeftBound = 15,
  kReasonRightBound = 16,
  kReasonNotTable = 17,
  kReasonSubscriptDecimals = 18,
  kReasonComparison = 19,
  kReasonBitComparison = 20,
  kReasonPointerComparison = 21,
  kReasonObjectComparison = 22,
  kReasonSingleByteNational = 23,
  kReasonGroupItem = 24,
};

// The operator's typing group (1-9; 0 for a code without one) and the
// result kind reported with the decision (2 a truth value, 1 an
// assignment, 0 otherwise).
uint8_t opr_typing_group(uint8_t op);
uint16_t opr_result_kind(uint8_t op);

// 0 with the left and right targets and the result described in pool 0, a
// reason code 10-24, or 100. The outputs are set to null first. Group 8
// takes a null right operand as a 4-byte binary.
uint16_t cnv_check_operands(uint8_t op, const operand_rec* left, const operand_rec* right, item_desc** left_target,
                            item_desc** right_target, item_desc** result, uint16_t* result_kind);

// NULL beside an object reference or object item becomes a null object
// reference (category 91) with a zero-filled object-reference value in
// `pool` (0 or 1); the operand's copy is in pool 0. 0 or 100.
uint16_t cnv_fit_literal(expr_node* left, expr_node* right, uint16_t pool);
// The same on two evaluated operands: a NULL beside an object becomes a
// null object reference of its own (pool 0). 0 or 100.
uint16_t cnv_fit_null_operand(operand_rec* left, operand_rec* right);

}  // namespace debugengine
