// The conversion move: carries a numeric value from one described storage
// area to another by COBOL MOVE rules (aligned on the decimal point, excess
// digits dropped on both sides, no rounding, unsigned receivers take the
// absolute value). It joins decimal items (zoned, packed, big-endian
// binary) with 16-bit and 32-bit integers and with text.
#pragma once

#include <cstdint>

namespace automation {

enum CONVERSION_KIND : uint32_t {
  kInteger16 = 1,      // 2 bytes, two's complement, machine order
  kInteger32 = 2,      // 4 bytes, two's complement, machine order
  kZonedSigned = 3,    // a byte a digit; the last byte's zone is the sign (4 +, 5 -)
  kZonedUnsigned = 4,  // every zone 3
  kPackedSigned = 5,   // digits/2 + 1 bytes; last nibble 0xC or 0xD
  kPackedUnsigned = 6, // last nibble 0xF
  kBinarySigned = 7,   // most significant byte first; 2, 4 or 8 bytes by digits
  kBinaryUnsigned = 8,
  kText = 9,           // bytes; `digits` is the length
};

struct CONVERSION_OPERAND {
  uint32_t kind;
  uint32_t digits;  // digits of a decimal kind; length in bytes of text
  int16_t scale;    // digits after the decimal point (decimal kinds)
  void* data;
};

inline constexpr int16_t kMoveBadOperand = -10;  // out of range, bad sign zone, or a pair not joined
inline constexpr int16_t kMoveNotANumber = -20;
inline constexpr int16_t kMoveTooLong = -30;
inline constexpr int16_t kMoveNoStorage = -100;

// Writes the source's value into the target's storage; the target is
// written only when the move succeeds.
int16_t convert_move(const CONVERSION_OPERAND* source, const CONVERSION_OPERAND* target);

}  // namespace automation
