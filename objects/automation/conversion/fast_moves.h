// The conversion moves that programs make most, done in machine words:
// decimal items of plain digits into integers, integers into decimal items,
// and plain number texts into decimal items. Each gives exactly what the
// moves by the rules give (the tests and the fuzz target hold the two
// side by side); anything else is left to those.
#pragma once

#include <cstdint>
#include <optional>

#include "objects/automation/conversion/conversion_move.h"

namespace automation {

// A decimal item's value: its scaled digits and sign.
struct DecimalValue {
  uint64_t magnitude;
  bool negative;
};

// The value of a zoned or packed item of plain digits (nothing for any
// other), or of a binary item as its zoned work copy sees it (the last
// digits of its absolute value). Unsigned items and zero read as positive.
std::optional<DecimalValue> plain_decimal_value(const CONVERSION_OPERAND& item);

// Scaled digits of the target's shape stored with their sign: zoned and
// packed items keep a negative zero, binary items cannot.
void store_scaled_digits(uint64_t digits_value, bool negative, const CONVERSION_OPERAND& target);

// The status of the move, or nothing when the operands are not of a form
// this path takes. Operands are checked already.
std::optional<int16_t> fast_move(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target);

// The move by the rules alone, for the comparison.
int16_t convert_move_by_rules(const CONVERSION_OPERAND* source, const CONVERSION_OPERAND* target);

}  // namespace automation
