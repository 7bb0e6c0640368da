// One node of an analysed expression evaluated into an operand: a data
// name resolved, a literal with its descriptor and numeric attributes, the
// unary operators (sign change, plus, ADDR, LENGTH, parentheses) applied,
// the right side of "::" evaluated in the scope of the object's class;
// every other operator goes to the operation evaluator. Results are in
// work pool 0.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr uint16_t kObjectNotResolved = 4623;

struct eval_args {
  expr_node* node;
  const value_object_ref* object;  // the object of an enclosing "::", or null
  operand_rec* operand;            // the operand to fill (zero-filled by the caller)
  msg_rec** message;
  prg_node** class_program;        // written for "::" only: the object's class program
  uint8_t descriptor_only;         // nonzero: no address is computed
};

// 0, 1 with a message, 100 (the operand's parts built by an operator are
// freed).
uint16_t cnv_evaluate_operand(const eval_args& args);

// The unary operators 34 (sign change), 35 (ADDR), 40 (LENGTH), 48 (the
// operand itself) and 55 (plus) on the node's right child: 0, 1, 100.
uint16_t cnv_eval_unary(expr_node* node, const value_object_ref* object, operand_rec* result, msg_rec** message,
                        uint8_t descriptor_only);

// 1 when the value is not zero, 0 when it is. A value kind without a truth
// test is an internal error.
int cnv_value_test(const void* value);

// Frees the operand's value and descriptors and clears them.
void cnv_free_operand_parts(operand_rec* operand);

// The operation evaluator's entry: every operator node that is not a data
// name, a literal, a unary operator or "::".
uint16_t cnv_evaluate_operation(const eval_args& args);

}  // namespace debugengine
