// The class of an expression by the special registers it uses, and the
// check of a unary operator's argument.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Class bits of an expression.
inline constexpr uint32_t kExprWhenRegister = 1;   // WHEN-COMPILED
inline constexpr uint32_t kExprEditRegister = 2;   // EDIT- registers
inline constexpr uint32_t kExprOtherRegister = 4;  // any other special register
// LINAGE-, LINE- and SHIFT- registers, LENGTH OF and the length functions.
inline constexpr uint32_t kExprLineRegister = 8;

// The class bits of the tree in `*expr_class`; 0. A null tree or place is
// an internal error.
uint16_t opr_expr_class(const expr_node* tree, uint32_t* expr_class);

// 0 when the operator takes the argument (a signed numeric argument is
// marked in its descriptor), 1 with the refusal in `*message` (pool 0), or
// 100. An operator code without a check is an internal error.
uint16_t cnv_check_unary(const expr_node* op, operand_rec* argument, msg_rec** message);

}  // namespace debugengine
