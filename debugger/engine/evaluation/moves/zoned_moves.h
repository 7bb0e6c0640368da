// Zoned decimal values aligned to another picture, and into floats; the
// zoned characters of a picture's sign form.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// The source's zoned value aligned to the target's picture (digits, scale,
// signed, leading, separate): 4617 for lost digits; a picture outside the
// alignment's 18 + 18 places is refused with 4623 (status 1).
uint16_t cnv_zoned_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);
// The same to a picture given apart from the target operand.
uint16_t mov_align_zoned(const operand_rec* source, const num_attr* picture, operand_rec* target, msg_rec** slot);

uint16_t cnv_zoned_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_zoned_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);

// A 0x4111 result of `count` digits (each 0-15) in the picture's sign
// form, hung on the target: embedded zones 0x4/0x5 (0xC/0xD under EBCDIC)
// on the first or last digit, or a separate "+" or "-" before or after.
value_digits* mov_zoned_result(operand_rec* target, const num_attr* picture, const uint8_t* digits, bool negative);

}  // namespace debugengine
