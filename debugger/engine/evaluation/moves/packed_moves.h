// Packed decimal values into packed decimal of another picture (the general
// alignment), into zoned decimal, binaries and floats.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// A picture beyond the alignment's 18 integer and 18 fraction digits, or a
// packed number of more than 19 digits: the move is refused with 4623 in
// the slot (status 1) and nothing is written.
inline constexpr uint16_t kMoveRefused = 1;
inline constexpr uint16_t kPictureBeyondLimits = 4623;

uint16_t cnv_packed_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_single(operand_rec* source, operand_rec* target, msg_rec** slot);
uint16_t cnv_packed_to_double(operand_rec* source, operand_rec* target, msg_rec** slot);

// The alignment of a packed source to `picture` (digits, scale, signed),
// its 0x4082 result hung on `target`: 0, 100, or 1 with 4623.
uint16_t mov_align_packed(const operand_rec* source, const num_attr* picture, operand_rec* target, msg_rec** slot);
// 4623 into the slot when it is empty or holds a truncation warning; 1, or
// 100 without memory for it.
uint16_t mov_refuse_picture(msg_rec** slot);

// The parameter block of the decimal-to-float engine.
struct digits_block {
  const uint8_t* digits;
  int16_t scale;
  uint8_t count;
  void* output;
  uint32_t size;  // 4 or 8
};
// A packed number of `count` digits and `scale` into a float of `size`
// bytes: each digit times the exact power of ten of its place, in double.
uint16_t cnv_packed_digits_to_float(const digits_block& block);
// A zoned string of `count` characters (each one's low half its digit,
// negative when the last one's zone is 0x5, 0xD or 0xB) the same way.
uint16_t cnv_digits_to_float(const digits_block& block);

}  // namespace debugengine
