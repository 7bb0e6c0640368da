// Deep copies of parsed operand records into a pool. Every copy sets the
// caller's place to null first, then to the new record; the new record's
// owned pointers are cleared before its parts are copied one by one, in
// field order, and the next record of a list comes last. A copy cut short
// by memory shortage answers 100 and leaves a partial copy whose pointers
// not yet copied are null, so it is freed like a whole one (or dropped with
// its pool). Nothing is shared with the source but the texts of an
// object-reference value and the extra pointer of an item description.
// A null source or place, and a kind code a copy does not know, are
// internal errors.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The whole parsed_cmd list with everything its records own: 0 or 100.
int opr_copy_parse(const parsed_cmd* source, uint16_t pool, parsed_cmd** copy);

int opr_copy_tokens(const opr_token* source, uint16_t pool, opr_token** copy);
int opr_copy_text(const counted_text* source, uint16_t pool, counted_text** copy);
int opr_copy_prog_qual(const prog_qual* source, uint16_t pool, prog_qual** copy);
int opr_copy_level_list(const level_rec* source, uint16_t pool, level_rec** copy);
int opr_copy_loc_node(const loc_node* source, uint16_t pool, loc_node** copy);
int opr_copy_code_list(const code_list* source, uint16_t pool, code_list** copy);
// A statement-position list (through route_next) with its two names.
int qry_copy_stmt_chain(const stmt_pos* source, uint16_t pool, stmt_pos** copy);
int opr_copy_data_ref(const data_ref* source, uint16_t pool, data_ref** copy);
int opr_copy_subscripts(const subscript_rec* source, uint16_t pool, subscript_rec** copy);
int opr_copy_refmod(const refmod_rec* source, uint16_t pool, refmod_rec** copy);
// A tree without its operand records; the parent links name the copies.
int opr_copy_subtree(const expr_node* source, uint16_t pool, expr_node* parent, expr_node** copy);
// A description list; its first level's back link is `owner`, every other
// level's the copy of the level before.
int opr_copy_item_desc(const item_desc* source, uint16_t pool, item_desc* owner, item_desc** copy);
// One value record, by the layout of its kind.
int opr_copy_value(const void* source, uint16_t pool, void** copy);
int opr_copy_desc_record(const void* source, uint16_t pool, void** copy);
int opr_copy_operand(const operand_rec* source, uint16_t pool, operand_rec** copy);
int opr_copy_num_attr(const num_attr* source, uint16_t pool, num_attr** copy);
// A tree with its description lists and operand records.
int opr_copy_expr(const expr_node* source, uint16_t pool, expr_node* parent, expr_node** copy);
int opr_copy_thread_list(const thread_list* source, uint16_t pool, thread_list** copy);
int opr_copy_thread_items(const thread_item* source, uint16_t pool, thread_item** copy);
int opr_copy_block16(const uint32_t* source, uint16_t pool, uint32_t** copy);

}  // namespace debugengine
