// The operand checks of the analysis: every leaf of a condition or data
// operand resolved into an operand (literals, constants, data names and
// object operations), every operator checked bottom-up against the type
// rules with the operand that describes its result, and the check of each
// subcommand on what its operand turned out to be. Records live in work
// pool 0 and hang on the tree.
//
// Routines answer 0, 1 (a message handed back in the pending place, or
// queued), or 100 (memory shortage).
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Result classes and operand kinds of a checked node.
enum : uint16_t { kClassRuntime = 0, kClassCondition = 2, kClassOperand = 3 };
enum : uint16_t { kKindConstant = 0, kKindItem = 1, kKindComputed = 2, kKindLater = 3 };

// Stands for a value that is evaluated when the point is hit.
inline constexpr uint16_t kEvaluateAtHit = 4623;

// The subcommand the session's scope list was built for, and whether it
// lives with names that can only be resolved when its point is hit (BRK,
// DTR and DCHK).
uint16_t opr_scope_subcommand();
bool opr_tolerant_subcommand();

// Every leaf of `tree` (and of the trees chained behind it) resolved in
// `program`: *object_op set to 1 when an object operation was met.
int opr_resolve_operands(prg_node* program, expr_node* tree, level_rec* level, uint32_t thread, msg_rec** message,
                         uint16_t* object_op);

// "::" and AS: the object reference on the left fetched and its class
// found; "::" resolves its right side in that class.
int opr_resolve_object_op(prg_node* program, expr_node* node, level_rec* level, uint32_t thread, msg_rec** message);

// The node checked bottom-up: the operand describing its result, the
// result class and the operand kind.
int opr_check_expr(expr_node* node, operand_rec** result, msg_rec** message, uint16_t* result_class,
                   uint16_t* operand_kind);
// One tree checked; on 0 its root carries the result operand.
int opr_check_operand(expr_node* tree, uint16_t* result_class, uint16_t* operand_kind, msg_rec** message);

// The subcommand checks on the first record of the resolved list.
int opr_check_condition(parsed_cmd* cmd, msg_rec** message);
int opr_check_link(parsed_cmd* cmd);
int opr_check_dtr(parsed_cmd* cmd, msg_rec** message);
int opr_check_list(parsed_cmd* cmd);
int opr_check_set(parsed_cmd* cmd);

}  // namespace debugengine
