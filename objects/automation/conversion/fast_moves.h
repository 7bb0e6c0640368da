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

// The status of the move, or nothing when the operands are not of a form
// this path takes. Operands are checked already.
std::optional<int16_t> fast_move(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target);

// The move by the rules alone, for the comparison.
int16_t convert_move_by_rules(const CONVERSION_OPERAND* source, const CONVERSION_OPERAND* target);

}  // namespace automation
