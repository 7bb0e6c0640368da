// The byte-order copy between big-endian and native binaries.
#pragma once

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// Copies the source's integer value record for the target: an 8-byte
// record for targets of 5 to 8 bytes, else a 4-byte one. Its value bytes
// are reversed when the source is a binary of one byte order and the
// target is not of that order at the source's width or wider; otherwise
// (and for sources of any other category) the record is copied unchanged.
uint16_t cnv_binary_reorder(operand_rec* source, operand_rec* target, msg_rec** slot);

// Binary to binary: through a packed intermediate of the source's picture,
// so that the target's digits apply with their truncation warning.
uint16_t cnv_bin4_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin4_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin8_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_bin8_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);

}  // namespace debugengine
