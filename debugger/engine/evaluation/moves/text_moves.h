// Moves between texts and groups, every move of a figurative constant,
// occurrence numbers and index values, and the same-kind fallback of the
// dispatcher for pairs the move table gives no routine.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

inline constexpr uint16_t kIndexNotOccurrence = 4368;

uint16_t cnv_group_to_alnum(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_group_to_national(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_chars_to_group(operand_rec* source, operand_rec* target, msg_rec** slot);

uint16_t cnv_figurative_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_bits(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_alnum(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_national(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_figurative_to_group(operand_rec* source, operand_rec* target, msg_rec** slot);

// A 4-byte occurrence number into an index (its displacement), and an
// index into a binary through its occurrence number (4368, status 1, for a
// displacement that is no whole number of elements).
uint16_t cnv_bin4_to_index(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_index_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);

uint16_t cnv_move_same_kind(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
