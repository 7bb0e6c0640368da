// Single and double floats into binaries, packed and zoned decimal, and
// between the two sizes. Infinities, NaNs and values of more digits than
// the target's store the saturated value with 4617; subnormals read as 0.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

uint16_t cnv_single_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_single_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_single_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_single_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_single_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
