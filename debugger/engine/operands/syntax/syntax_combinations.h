// The combination rules of the keyword operands of RUNT and STAT, checked
// after the last operand: which operands may be given together.
#pragma once

#include <cstdint>
#include <vector>

namespace debugengine {

// 0, or 1 with message 7 naming the first pair of operands (by their
// codes, in the order given) that may not stand together.
int opr_check_combinations(uint8_t subcommand, const std::vector<uint8_t>& codes);

// Message 7 with the full names of two operands; answers 1.
int opr_refuse_pair(uint8_t first, uint8_t second);

}  // namespace debugengine
