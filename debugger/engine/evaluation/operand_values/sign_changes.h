// The sign change (unary minus) and the unary plus of an evaluated value,
// by the value's category.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Negates the operand's value in place of its payload (a new record in
// work pool 0 where the length changes): 0 or 100. A category without a
// sign change is an internal error.
uint16_t cnv_change_sign(operand_rec* operand);

// ZERO as a one-digit zoned zero with the positive sign zone: 0 or 100.
uint16_t cnv_signed_zero(operand_rec* operand);

}  // namespace debugengine
