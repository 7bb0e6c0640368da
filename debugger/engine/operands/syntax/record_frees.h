// Frees of parsed operand records: each frees the record (or the list from
// it) with everything it owns, through the pools the blocks came from. A
// null record is an internal error except where said.
#pragma once

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// A parsed_cmd list (may be null) with all its parts.
void opr_free_parse(parsed_cmd* list);
void opr_free_tokens(opr_token* list);
void opr_free_prog_qual(prog_qual* list);
void opr_free_level_list(level_rec* list);
void opr_free_thread_list(thread_list* list);
// A loc_node list (may be null) with everything it owns.
void opr_free_loc_nodes(loc_node* list);
// A work copy made by opr_copy_loc_node: the same walk.
inline void opr_free_loc_copy(loc_node* list) { opr_free_loc_nodes(list); }
// A data_ref list with names, description records, subscripts and
// reference modifications.
void opr_free_data_ref(data_ref* list);
// An item_desc list with names, subtrees, texts and class names. The extra
// pointer is shared by every copy of a list and stays.
void opr_free_item_desc(item_desc* list);
inline void qry_free_items(item_desc* list) { opr_free_item_desc(list); }
// An operand_rec with its description list, numeric attribute and payload.
void opr_free_operand(operand_rec* operand);
// An expr_node list with the subtrees, payloads, description lists and
// operands of its trees.
void opr_free_expr(expr_node* list);
// A node's payload by its kind code: a stmt_pos chain, a data_ref list,
// else one block.
void opr_free_payload(void* payload);
// A stmt_pos list with its two names.
void svc_free_position_chain(stmt_pos* list);

}  // namespace debugengine
