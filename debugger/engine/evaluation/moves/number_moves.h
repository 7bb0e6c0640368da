// Binary values and numeric texts into numeric items, and zoned decimal
// into packed: each goes through a packed or zoned intermediate aligned to
// the target's picture.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

uint16_t cnv_bin4_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin8_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin4_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin4_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin8_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin8_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);

uint16_t cnv_chars_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);

uint16_t cnv_zoned_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);

// Texts into bit digits, bit digits into text and bit items, and texts
// into floats (a group's bytes as stored; other texts through an 18-digit
// unsigned zoned number).
uint16_t cnv_chars_to_bitdigits(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bitdigits_to_chars(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bitdigits_to_bits(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
