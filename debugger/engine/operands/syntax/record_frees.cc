/*
 * Takes parsed records apart and gives their blocks back, what a record owns before the record
 * itself, with lists walked front to back. Expression trees, description lists and operands call
 * each other, so the recursion ends only where the owned pointers run out, and no block may be
 * reachable twice. Null owned pointers are skipped, which is what lets a partial copy be freed.
 */
#include "debugger/engine/operands/syntax/record_frees.h"

#include <cstring>

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullRecord = 12401;

template <typename T>
void free_if(T* block) {
  if (block != nullptr) svc_free(block);
}

// Frees a list record by record, `parts` freeing what one record owns.
template <typename T, typename Parts>
void free_list(T* list, Parts&& parts) {
  if (list == nullptr) svc_abort(kNullRecord);
  while (list != nullptr) {
    // next lies inside the block about to be freed, so it is read first; `parts` runs before
    // svc_free for the same reason.
    T* next = list->next;
    parts(list);
    svc_free(list);
    list = next;
  }
}

}  // namespace

// The payload must not be null: its first four bytes are read without a test, and the callers here
// test beforehand.
void opr_free_payload(void* payload) {
  uint32_t kind;
  std::memcpy(&kind, payload, sizeof kind);
  if (kind == kStmtPosRecord)
    svc_free_position_chain(static_cast<stmt_pos*>(payload));
  else if (kind == kDataRefRecord)
    opr_free_data_ref(static_cast<data_ref*>(payload));
  else
    svc_free(payload);
}

void svc_free_position_chain(stmt_pos* list) {
  if (list == nullptr) svc_abort(kNullRecord);
  pos_free_chain(list);
}

void opr_free_tokens(opr_token* list) {
  free_list(list, [](opr_token* token) {
    free_if(token->keyword);
    free_if(token->value);
  });
}

void opr_free_prog_qual(prog_qual* list) {
  free_list(list, [](prog_qual* qual) {
    free_if(qual->name);
    free_if(qual->second_name);
  });
}

void opr_free_level_list(level_rec* list) {
  free_list(list, [](level_rec*) {});
}

void opr_free_thread_list(thread_list* list) {
  if (list == nullptr) svc_abort(kNullRecord);
  // The items own nothing further, so their chain is handed over whole.
  if (list->first != nullptr) svc_free_chain(list->first);
  svc_free(list);
}

void opr_free_loc_nodes(loc_node* list) {
  // free_list aborts on null, and opr_free_parse passes cmd->locations untested, so an empty list
  // must return here.
  if (list == nullptr) return;
  free_list(list, [](loc_node* node) {
    free_if(node->file_name);
    free_if(node->resolved);
    free_if(node->stmt_kinds);
    if (node->start != nullptr) pos_free_chain(node->start);
    if (node->end != nullptr) pos_free_chain(node->end);
    free_if(node->start_text);
    free_if(node->end_text);
  });
}

void opr_free_data_ref(data_ref* list) {
  free_list(list, [](data_ref* ref) {
    free_if(ref->name);
    free_if(ref->description);
    if (ref->subscripts != nullptr) free_list(ref->subscripts, [](subscript_rec*) {});
    free_if(ref->refmod);
  });
}

void opr_free_item_desc(item_desc* list) {
  // The back link is not followed: from the second level on it names a record this walk has
  // already freed.
  free_list(list, [](item_desc* desc) {
    free_if(desc->name);
    if (desc->subtree != nullptr) opr_free_expr(desc->subtree);
    free_if(desc->text);
    free_if(desc->class_name);
  });
}

void opr_free_operand(operand_rec* operand) {
  if (operand == nullptr) svc_abort(kNullRecord);
  if (operand->desc != nullptr) opr_free_item_desc(operand->desc);
  free_if(operand->numeric);
  if (operand->payload != nullptr) {
    // Only a data reference has parts to walk. Any other payload goes as one block, so texts that
    // copies of an object reference share are left alone.
    if (operand->form == kOperandDataRef)
      opr_free_data_ref(static_cast<data_ref*>(operand->payload));
    else
      svc_free(operand->payload);
  }
  svc_free(operand);
}

void opr_free_expr(expr_node* list) {
  free_list(list, [](expr_node* node) {
    if (node->left != nullptr) opr_free_expr(node->left);
    if (node->right != nullptr) opr_free_expr(node->right);
    if (node->payload != nullptr) opr_free_payload(node->payload);
    if (node->desc != nullptr) opr_free_item_desc(node->desc);
    // Null in trees made by opr_copy_subtree, so this one walk serves both kinds of tree copy.
    if (node->operand != nullptr) opr_free_operand(node->operand);
  });
}

void opr_free_parse(parsed_cmd* list) {
  if (list == nullptr) return;
  free_list(list, [](parsed_cmd* cmd) {
    free_if(cmd->operand_text);
    if (cmd->tokens != nullptr) opr_free_tokens(cmd->tokens);
    if (cmd->in_qual != nullptr) opr_free_prog_qual(cmd->in_qual);
    if (cmd->proc_list != nullptr) opr_free_prog_qual(cmd->proc_list);
    if (cmd->scope_operand != nullptr) opr_free_prog_qual(cmd->scope_operand);
    if (cmd->level != nullptr) opr_free_level_list(cmd->level);
    opr_free_loc_nodes(cmd->locations);
    if (cmd->data_slot != nullptr) opr_free_data_ref(cmd->data_slot);
    if (cmd->payload != nullptr) opr_free_payload(cmd->payload);
    if (cmd->condition != nullptr) opr_free_expr(cmd->condition);
    free_if(cmd->block);
    free_if(cmd->condition_text);
    if (cmd->thread_operand != nullptr) opr_free_thread_list(cmd->thread_operand);
    if (cmd->thread_keyword != nullptr) opr_free_thread_list(cmd->thread_keyword);
  });
}

}  // namespace debugengine
