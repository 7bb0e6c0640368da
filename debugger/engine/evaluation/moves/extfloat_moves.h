// Moves out of external floating-point items into zoned, packed, binary
// and float items, between two external floating-point pictures, and into
// them from zoned and packed decimal.
#pragma once

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

uint16_t cnv_extfloat_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_extfloat_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_zoned_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
// Binaries of 4 and 8 bytes, with their scale, and texts (a group as its
// stored bytes, other texts through an 18-digit zoned number).
uint16_t cnv_bin4_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin8_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
// Floats (4617 for an infinity or a NaN, written as nines).
uint16_t cnv_single_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_double_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
