// Operands whose value is known during the analysis: literals written in
// the subcommand text and constants of the program, each turned into an
// operand of form 1 with its descriptor (and, for numbers, its numeric
// attributes) so that the checks and the evaluator treat them like any
// other operand. Records come from work pool 0.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

inline constexpr uint16_t kAllWithNumber = 5040;
inline constexpr uint16_t kSubstituteMark = 5056;

// The category of a literal of the value kind (17 alphanumeric, 18
// national, 29 hexadecimal, 31 numeric, 33 floating point, 34 boolean, 39
// figurative constant, 91 object reference); another kind is an internal
// error.
uint8_t opr_literal_category(uint32_t value_kind);

// The descriptor of a literal value: its category, the literal flag, its
// length and code class. 0 or 100; a null argument is an internal error.
uint16_t opr_make_attribute(const void* value, item_desc** desc);

// A literal node (kind 2, its value record the payload) given its operand:
// 0 with the operand hung on the node and the descriptor copied into its
// description list; 1 with 5056 for a national literal holding the
// substitute mark under the code switch; 100.
uint16_t opr_resolve_literal(expr_node* node, msg_rec** message);

// A data name whose record (of `program`) describes a constant (record
// kind 7) replaced by the constant's literal value: the node loses what it
// carried and gets the value, its descriptor and its operand (form byte
// 1). `code` is the subcommand: LIST and DTR show a figurative constant as
// its stored characters. 0; 1 with 5040 for a numeric constant written
// with ALL; 100.
uint16_t opr_replace_constant(expr_node* node, const uint8_t* record, prg_node* program, uint16_t code,
                              msg_rec** message);

}  // namespace debugengine
