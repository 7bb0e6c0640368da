// The state of the operand being parsed, resolved and evaluated.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct scanner_state;
struct data_access_context;
struct scope_list;
struct prog_qual;

struct operand_state {
  scanner_state* scanner;  // the expression scanner of the parse in progress
  uint16_t ebcdic_switch;  // 1 while an operand of a program whose character data are EBCDIC is evaluated
  // Data access: the context of the reference being evaluated, or null.
  data_access_context* data_access;
  // Bit 13: object items are followed keeping factory references as they
  // are (runtime request 2004 in mode 0).
  uint32_t object_flags;
  // Name resolution: the programs active on the thread a subcommand's names
  // are resolved for (pool 0, built per subcommand call), or null.
  scope_list* scopes;
  prog_qual* implicit_scope;  // the implicit program qualification (points/run_control/scope.h, pool 1), or null
  uint8_t receiving_operand;  // 1 while the receiving side of an assignment is resolved
  uint8_t item_options;  // bit 0 variable-size groups get their current length, bit 1 partly resolved operands are kept
  uint8_t eval_state;    // bit 0 cleared when an item or condition evaluation starts
};
// The current session's.
operand_state& ses_operand();

}  // namespace debugengine
