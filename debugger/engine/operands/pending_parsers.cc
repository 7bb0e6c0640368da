/*
 * Neither parser reads its text; code 16 yields an assignment, any other a condition.
 */
#include "debugger/engine/operands/pending_parsers.h"

namespace debugengine {

int opr_parse_data_operand(const counted_text*, parsed_cmd*) { return 0; }
int opr_parse_expression(const counted_text*, uint16_t code, parsed_cmd*) {
  return code == 16 ? kAssignment : kCondition;
}

}  // namespace debugengine
