// What the expression parser and its checks share: the operator codes the
// parser writes, the subcommands whose wording they follow, the operator
// names of messages and the nodes' shapes.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

enum expr_op : uint8_t {
  kOpList = 1, kOpDivide = 2, kOpPlus = 4, kOpLess = 7, kOpLessEqual = 8, kOpGreater = 9, kOpGreaterEqual = 10,
  kOpEqual = 11, kOpNotEqual = 12, kOpAnd = 15, kOpOr = 16, kOpArrow = 17, kOpAssign = 19, kOpTimes = 30,
  kOpMinus = 31, kOpEditWord = 32, kOpNegate = 34, kOpAddress = 35, kOpLength = 40, kOpColon = 43,
  kOpOpen = 44, kOpClose = 46, kOpGroup = 48, kOpSubscripts = 49, kOpUnaryPlus = 55, kOpPower = 64, kOpOf = 66,
  kOpIn = 67, kOpRefmod = 68, kOpEditLink = 69, kOpObject = 72, kOpAs = 73, kOpRoot = 255,
};

inline constexpr uint8_t kParsedNode = 0x04;        // set on every node the parser makes
inline constexpr uint8_t kCharacterLengths = 0x20;  // FUNCTION LENGTH: national lengths in characters
inline constexpr uint8_t kRefWithAll = 0x10;        // data_ref flags byte 0: written with ALL

enum expr_subcommand : uint16_t { kExprBrk = 1, kExprLink = 7, kExprDtr = 12, kExprList = 15, kExprSet = 16,
                                  kExprIf = 17, kExprDchk = 22 };

// LINK, DTR and LIST: the data operand forms.
inline bool expr_data_form(uint16_t code) { return code == kExprLink || code == kExprDtr || code == kExprList; }
// The subcommand's syntax error: 225, 3904, 3840, 3824 or 3744.
uint16_t expr_syntax_message(uint16_t code);
// Queues it: 1.
int expr_syntax_error(uint16_t code);
// The operator's name in messages ("" for codes without one).
const char* expr_operator_name(uint8_t op);

inline bool is_relation(uint8_t op) { return op >= kOpLess && op <= kOpNotEqual; }
inline bool is_closed_paren(uint8_t op) { return op == kOpGroup || op == kOpSubscripts || op == kOpRefmod; }
inline bool node_is(const expr_node* node, uint8_t op) {
  return node != nullptr && node->node_kind == kNodeOperator && node->op == op;
}
// The data name at the bottom of the node's left spine (A of A OF B(1)).
const expr_node* expr_spine_name(const expr_node* node);
// A data reference node's name.
const name_record* expr_name_of(const expr_node* node);
// Whether a data reference node was written with ALL.
bool expr_written_with_all(const expr_node* node);

}  // namespace debugengine
