// Moves whose result is characters or stored bytes: a hexadecimal literal
// into any item, a bit item into bit digits, and numeric values into
// alphanumeric items and groups.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// The bytes of a hexadecimal literal (category 29) as the target stores
// them, without numeric conversion; binaries and floats are sign-extended
// from their window.
uint16_t cnv_bytes_to_item(operand_rec* source, operand_rec* target, msg_rec** slot);
// A bit item into one character "0" or "1" per bit (category 34).
uint16_t cnv_bits_to_digits(operand_rec* source, operand_rec* target, msg_rec** slot);
// Numeric values into alphanumeric items and groups: never warn.
uint16_t cnv_zoned_to_chars(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_chars(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_chars(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_single_to_chars(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_chars(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
