/*
 * Builds an independent copy of a parsed command, or of one of its parts, in the pool the caller
 * names. A copy function duplicates a record's bytes flat, clears any owned pointers that came
 * along, then calls the copy function of each part; lists go through copy_list and trees recurse
 * through copy_tree. Status 0 or 100 travels back up unchanged, and the first 100 stops the
 * remaining steps. Nothing is freed on that way out: the caller holds the partial copy through its
 * place and disposes of it. Where a record's kind code is checked, that happens before its block
 * is allocated.
 */
#include "debugger/engine/operands/syntax/record_copies.h"

#include <cstring>

#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Numbers passed to svc_abort, one per cause, so that an abort tells a bad command payload (12303)
// from a bad tree-node payload (12304). Memory shortage is not among them; it is the ordinary
// answer 100.
constexpr uint16_t kNullArgument = 12301;
constexpr uint16_t kUnknownKind = 12302;
constexpr uint16_t kUnknownPayload = 12303;
constexpr uint16_t kUnknownNodePayload = 12304;
constexpr uint16_t kUnknownOperandForm = 12305;

// Reads the code from the record's first four bytes; the memcpy allows that before the record's
// type is known.
uint32_t kind_of(const void* record) {
  uint32_t kind;
  std::memcpy(&kind, record, sizeof kind);
  return kind;
}

// Steps 1-3 of every copy: the place cleared, the block allocated, the
// place set and the bytes copied. 0, or 100 with the place left null.
template <typename T>
int duplicate(const T* source, uint16_t pool, T** place, size_t size) {
  // Null arguments stop here, before anything is written. Copies that must read the source to find
  // its size test it for null themselves first.
  if (source == nullptr || place == nullptr) svc_abort(kNullArgument);
  *place = nullptr;
  auto* made = static_cast<T*>(svc_alloc(static_cast<uint32_t>(size), pool, 1, 0));
  if (made == nullptr) return 100;
  *place = made;
  // From here the copy holds the source's own pointers. The caller must clear every owned one
  // before its next step can fail, or freeing the partial copy would free the source's blocks.
  std::memcpy(static_cast<void*>(made), source, size);
  return 0;
}

template <typename T>
int duplicate_kind(const T* source, uint16_t pool, T** place, uint32_t kind) {
  // A null source passes this test and aborts in duplicate with 12301, not with 12302.
  if (source != nullptr && source->kind_code != kind) svc_abort(kUnknownKind);
  return duplicate(source, pool, place, sizeof(T));
}

// An owned field: copied when the source has one (the place was cleared).
template <typename T, typename Copy>
int owned(const T* source, T** place, Copy&& copy) {
  return source == nullptr ? 0 : copy(source, place);
}

int copy_name(const name_record* source, uint16_t pool, name_record** place) {
  return owned(source, place, [&](const name_record* s, name_record** p) { return svc_copy_name(s, pool, p); });
}

int copy_text_field(const counted_text* source, uint16_t pool, counted_text** place) {
  return owned(source, place, [&](const counted_text* s, counted_text** p) { return opr_copy_text(s, pool, p); });
}

// Copies a list record by record: `one` copies the record at the place and
// its parts; the next record follows it.
template <typename T, typename One>
int copy_list(const T* source, T** place, One&& one) {
  if (source == nullptr || place == nullptr) svc_abort(kNullArgument);
  *place = nullptr;
  for (; source != nullptr; source = source->next) {
    if (const int status = one(source, place); status != 0) return status;
    // The next copy is linked straight into the record just made, so the list is well formed up to
    // a failure. With A, B, C and no memory for C's block, the caller's place leads to the copies
    // of A and B, and B's copy has a null next. This relies on `one` clearing next.
    place = &(*place)->next;
  }
  return 0;
}

// The payload of a parsed_cmd, by its kind code.
int copy_payload(const void* source, uint16_t pool, void** place) {
  const uint32_t kind = kind_of(source);
  if (kind == kStmtPosRecord)
    return qry_copy_stmt_chain(static_cast<const stmt_pos*>(source), pool, reinterpret_cast<stmt_pos**>(place));
  if (kind == kDataRefRecord)
    return opr_copy_data_ref(static_cast<const data_ref*>(source), pool, reinterpret_cast<data_ref**>(place));
  if (is_value_kind(kind)) return opr_copy_value(source, pool, place);
  // The free of a payload can treat an unknown kind as one block, but a copy needs its size, so a
  // kind outside these three groups aborts.
  svc_abort(kUnknownPayload);
}

// The payload of a tree node, by the node's kind (or as a value record);
// on a node of another kind, by the payload's own kind code as its free
// reads it.
int copy_node_payload(const expr_node* source, bool as_value, uint16_t pool, void** place) {
  if (source->payload == nullptr) return 0;
  // The form byte outranks the node kind: a node whose operand has form_byte 1 gets its payload
  // copied as a value record even when node_kind is kNodeDataRef.
  if (as_value || source->node_kind == kNodeValue) return opr_copy_value(source->payload, pool, place);
  if (source->node_kind == kNodeDataRef)
    return opr_copy_data_ref(static_cast<const data_ref*>(source->payload), pool, reinterpret_cast<data_ref**>(place));
  if (source->node_kind == kNodePositions)
    return qry_copy_stmt_chain(static_cast<const stmt_pos*>(source->payload), pool,
                               reinterpret_cast<stmt_pos**>(place));
  const uint32_t kind = kind_of(source->payload);
  // Tested here although copy_payload would abort as well, because that abort would carry 12303
  // instead of 12304.
  if (kind != kStmtPosRecord && kind != kDataRefRecord && !is_value_kind(kind)) svc_abort(kUnknownNodePayload);
  return copy_payload(source->payload, pool, place);
}

// A tree; with operands, the operand records and the form-byte rule too.
int copy_tree(const expr_node* source, uint16_t pool, expr_node* parent, expr_node** place, bool operands) {
  // Siblings along next are walked by copy_list and children by recursion, so the call depth
  // follows the depth of the tree, not the length of a sibling list. The nodes of one list all get
  // the same parent.
  return copy_list(source, place, [&](const expr_node* s, expr_node** p) {
    if (const int status = duplicate_kind(s, pool, p, kExprNodeRecord); status != 0) return status;
    expr_node* made = *p;
    made->next = made->left = made->right = nullptr;
    made->payload = nullptr;
    made->desc = nullptr;
    made->operand = nullptr;
    made->parent = parent;
    // Read from the source, as the copy's operand has just been cleared. Without `operands` the
    // form byte is not consulted and the copy's operand stays null.
    const bool as_value = operands && s->operand != nullptr && s->operand->form_byte == 1;
    int status = 0;
    // The new node is already linked at its place, so a shortage deep in a subtree still leaves
    // every node made so far reachable from the root.
    if (s->left != nullptr) status = copy_tree(s->left, pool, made, &made->left, operands);
    if (status == 0 && s->right != nullptr) status = copy_tree(s->right, pool, made, &made->right, operands);
    if (status == 0) status = copy_node_payload(s, as_value, pool, &made->payload);
    // No owner is passed, so the first description's back link is null. Subtrees inside the
    // description go through opr_copy_subtree and lose their operand records even when this tree
    // keeps its own.
    if (status == 0 && s->desc != nullptr) status = opr_copy_item_desc(s->desc, pool, nullptr, &made->desc);
    if (status == 0 && operands && s->operand != nullptr) status = opr_copy_operand(s->operand, pool, &made->operand);
    return status;
  });
}

}  // namespace

int opr_copy_text(const counted_text* source, uint16_t pool, counted_text** copy) {
  // The length is read before duplicate can test the source, so null must be caught here. A text
  // of length 5 is copied as 7 bytes, the two-byte length and the characters, with no terminator
  // added.
  if (source == nullptr) svc_abort(kNullArgument);
  return duplicate(source, pool, copy, sizeof(uint16_t) + source->length);
}

int opr_copy_code_list(const code_list* source, uint16_t pool, code_list** copy) {
  if (source == nullptr) svc_abort(kNullArgument);
  return duplicate(source, pool, copy, code_list_size(source));
}

// The block has a fixed size and no kind code to check; a null source is caught in duplicate.
int opr_copy_block16(const uint32_t* source, uint16_t pool, uint32_t** copy) {
  return duplicate(source, pool, copy, kParsedBlockSize);
}

int opr_copy_refmod(const refmod_rec* source, uint16_t pool, refmod_rec** copy) {
  return duplicate_kind(source, pool, copy, kRefmodRecord);
}

int opr_copy_num_attr(const num_attr* source, uint16_t pool, num_attr** copy) {
  return duplicate_kind(source, pool, copy, kNumAttrRecord);
}

int opr_copy_desc_record(const void* source, uint16_t pool, void** copy) {
  if (source == nullptr) svc_abort(kNullArgument);
  const size_t size = desc_record_size(source);
  // Any size under 12 bytes, zero included, is taken as an unknown kind.
  if (size < 3 * sizeof(uint32_t)) svc_abort(kUnknownKind);
  return duplicate(static_cast<const uint8_t*>(source), pool, reinterpret_cast<uint8_t**>(copy), size);
}

int opr_copy_value(const void* source, uint16_t pool, void** copy) {
  if (source == nullptr) svc_abort(kNullArgument);
  const size_t size = value_record_size(source);
  // Only size 0 counts as unknown here, unlike the 12-byte floor in opr_copy_desc_record.
  if (size == 0) svc_abort(kUnknownKind);
  // An object reference's fixed part is copied; its texts stay shared.
  return duplicate(static_cast<const uint8_t*>(source), pool, reinterpret_cast<uint8_t**>(copy), size);
}

int opr_copy_tokens(const opr_token* source, uint16_t pool, opr_token** copy) {
  return copy_list(source, copy, [&](const opr_token* s, opr_token** p) {
    // Tokens are duplicated by their plain size, without a kind check.
    if (const int status = duplicate(s, pool, p, sizeof *s); status != 0) return status;
    opr_token* made = *p;
    made->next = nullptr;
    made->keyword = made->value = nullptr;
    int status = copy_text_field(s->keyword, pool, &made->keyword);
    if (status == 0) status = copy_text_field(s->value, pool, &made->value);
    return status;
  });
}

// The two names are copied, but the program pointer is not cleared, so source and copy lead to the
// same program node. opr_free_prog_qual leaves that node alone.
int opr_copy_prog_qual(const prog_qual* source, uint16_t pool, prog_qual** copy) {
  return copy_list(source, copy, [&](const prog_qual* s, prog_qual** p) {
    if (const int status = duplicate_kind(s, pool, p, kProgQualRecord); status != 0) return status;
    prog_qual* made = *p;
    made->next = nullptr;
    made->name = made->second_name = nullptr;
    int status = copy_name(s->name, pool, &made->name);
    if (status == 0) status = copy_name(s->second_name, pool, &made->second_name);
    return status;
  });
}

int opr_copy_level_list(const level_rec* source, uint16_t pool, level_rec** copy) {
  return copy_list(source, copy, [&](const level_rec* s, level_rec** p) {
    const int status = duplicate_kind(s, pool, p, kLevelRecord);
    // After a shortage *p is null, so next may be cleared only when the status is 0.
    if (status == 0) (*p)->next = nullptr;
    return status;
  });
}

int opr_copy_thread_items(const thread_item* source, uint16_t pool, thread_item** copy) {
  return copy_list(source, copy, [&](const thread_item* s, thread_item** p) {
    const int status = duplicate(s, pool, p, sizeof *s);
    if (status == 0) (*p)->next = nullptr;
    return status;
  });
}

int opr_copy_thread_list(const thread_list* source, uint16_t pool, thread_list** copy) {
  if (const int status = duplicate_kind(source, pool, copy, kThreadListRecord); status != 0) return status;
  thread_list* made = *copy;
  made->first = nullptr;
  // opr_copy_thread_items aborts on a null list, so a thread list without items ends here with 0
  // and a null first. The source needs no null test of its own: duplicate_kind has already aborted
  // on one.
  return source->first == nullptr ? 0 : opr_copy_thread_items(source->first, pool, &made->first);
}

int qry_copy_stmt_chain(const stmt_pos* source, uint16_t pool, stmt_pos** copy) {
  if (source == nullptr || copy == nullptr) svc_abort(kNullArgument);
  *copy = nullptr;
  // The chain runs through route_next, which copy_list does not follow, so the loop is written
  // out. It keeps the same rule: a copy is linked before its names are copied, and its route_next
  // stays null until the next record is made.
  for (stmt_pos** place = copy; source != nullptr; source = source->route_next) {
    if (source->tag != kStmtPosRecord) svc_abort(kUnknownKind);
    if (const int status = duplicate(source, pool, place, sizeof *source); status != 0) return status;
    stmt_pos* made = *place;
    made->route_next = nullptr;
    made->section_name = made->paragraph_name = nullptr;
    int status = copy_name(source->section_name, pool, &made->section_name);
    if (status == 0) status = copy_name(source->paragraph_name, pool, &made->paragraph_name);
    if (status != 0) return status;
    place = &made->route_next;
  }
  return 0;
}

int opr_copy_loc_node(const loc_node* source, uint16_t pool, loc_node** copy) {
  return copy_list(source, copy, [&](const loc_node* s, loc_node** p) {
    if (const int status = duplicate_kind(s, pool, p, kLocNodeRecord); status != 0) return status;
    loc_node* made = *p;
    made->next = nullptr;
    made->file_name = made->start_text = made->end_text = nullptr;
    made->resolved = nullptr;
    made->stmt_kinds = nullptr;
    made->start = made->end = nullptr;
    int status = copy_name(s->file_name, pool, &made->file_name);
    // The resolved list is duplicated as one flat block of resolved_list_size bytes; nothing
    // inside it is followed.
    if (status == 0 && s->resolved != nullptr)
      status = duplicate(s->resolved, pool, &made->resolved, resolved_list_size(s->resolved));
    if (status == 0 && s->stmt_kinds != nullptr) status = opr_copy_code_list(s->stmt_kinds, pool, &made->stmt_kinds);
    if (status == 0 && s->start != nullptr) status = qry_copy_stmt_chain(s->start, pool, &made->start);
    if (status == 0 && s->end != nullptr) status = qry_copy_stmt_chain(s->end, pool, &made->end);
    if (status == 0) status = copy_name(s->start_text, pool, &made->start_text);
    if (status == 0) status = copy_name(s->end_text, pool, &made->end_text);
    return status;
  });
}

int opr_copy_subscripts(const subscript_rec* source, uint16_t pool, subscript_rec** copy) {
  return copy_list(source, copy, [&](const subscript_rec* s, subscript_rec** p) {
    const int status = duplicate_kind(s, pool, p, kSubscriptRecord);
    if (status == 0) (*p)->next = nullptr;
    return status;
  });
}

int opr_copy_data_ref(const data_ref* source, uint16_t pool, data_ref** copy) {
  return copy_list(source, copy, [&](const data_ref* s, data_ref** p) {
    if (const int status = duplicate_kind(s, pool, p, kDataRefRecord); status != 0) return status;
    data_ref* made = *p;
    made->next = nullptr;
    made->name = nullptr;
    made->description = nullptr;
    made->subscripts = nullptr;
    made->refmod = nullptr;
    int status = copy_name(s->name, pool, &made->name);
    if (status == 0 && s->description != nullptr)
      status = opr_copy_desc_record(s->description, pool, &made->description);
    if (status == 0 && s->subscripts != nullptr) status = opr_copy_subscripts(s->subscripts, pool, &made->subscripts);
    if (status == 0 && s->refmod != nullptr) status = opr_copy_refmod(s->refmod, pool, &made->refmod);
    return status;
  });
}

int opr_copy_item_desc(const item_desc* source, uint16_t pool, item_desc* owner, item_desc** copy) {
  // Moved on at each record, so that back links name the copies and not the source's levels. With
  // owner O and levels A, B, C, the copy of A points back to O, the copy of B to that of A, and
  // the copy of C to that of B.
  item_desc* before = owner;
  return copy_list(source, copy, [&](const item_desc* s, item_desc** p) {
    if (const int status = duplicate_kind(s, pool, p, kItemDescRecord); status != 0) return status;
    item_desc* made = *p;
    made->next = nullptr;
    made->back = before;
    before = made;
    made->name = made->class_name = nullptr;
    made->subtree = nullptr;
    made->text = nullptr;
    int status = copy_name(s->name, pool, &made->name);
    // This function and the tree copy call each other: a node may carry a description list whose
    // levels carry subtrees. The root of such a subtree gets a null parent.
    if (status == 0 && s->subtree != nullptr) status = opr_copy_subtree(s->subtree, pool, nullptr, &made->subtree);
    if (status == 0) status = copy_text_field(s->text, pool, &made->text);
    if (status == 0) status = copy_name(s->class_name, pool, &made->class_name);
    return status;
  });
}

int opr_copy_operand(const operand_rec* source, uint16_t pool, operand_rec** copy) {
  if (const int status = duplicate_kind(source, pool, copy, kOperandRecord); status != 0) return status;
  operand_rec* made = *copy;
  made->desc = nullptr;
  made->numeric = nullptr;
  made->payload = nullptr;
  int status = 0;
  if (source->desc != nullptr) status = opr_copy_item_desc(source->desc, pool, nullptr, &made->desc);
  if (status == 0 && source->numeric != nullptr) status = opr_copy_num_attr(source->numeric, pool, &made->numeric);
  // An operand without a payload is accepted whatever its form; only one that has a payload can
  // reach the abort for an unknown form.
  if (status != 0 || source->payload == nullptr) return status;
  // The operand's form picks the copy, not the payload's kind code, but opr_copy_value still
  // aborts when it finds no size for the record.
  if (source->form == kOperandValue) return opr_copy_value(source->payload, pool, &made->payload);
  if (source->form == kOperandDataRef)
    return opr_copy_data_ref(static_cast<const data_ref*>(source->payload), pool,
                             reinterpret_cast<data_ref**>(&made->payload));
  svc_abort(kUnknownOperandForm);
}

int opr_copy_subtree(const expr_node* source, uint16_t pool, expr_node* parent, expr_node** copy) {
  return copy_tree(source, pool, parent, copy, false);
}

int opr_copy_expr(const expr_node* source, uint16_t pool, expr_node* parent, expr_node** copy) {
  return copy_tree(source, pool, parent, copy, true);
}

int opr_copy_parse(const parsed_cmd* source, uint16_t pool, parsed_cmd** copy) {
  return copy_list(source, copy, [&](const parsed_cmd* s, parsed_cmd** p) {
    if (const int status = duplicate(s, pool, p, sizeof *s); status != 0) return status;
    parsed_cmd* made = *p;
    // The pointers a command owns are listed here, again in the copy steps below, and in
    // opr_free_parse. A new owned field needs all three; if it is missed here, a shortage leaves
    // the copy pointing at the source's block.
    made->next = nullptr;
    made->operand_text = made->condition_text = nullptr;
    made->tokens = nullptr;
    made->in_qual = made->proc_list = made->scope_operand = nullptr;
    made->thread_operand = made->thread_keyword = nullptr;
    made->level = nullptr;
    made->locations = nullptr;
    made->data_slot = nullptr;
    made->payload = nullptr;
    made->condition = nullptr;
    made->block = nullptr;
    int status = copy_text_field(s->operand_text, pool, &made->operand_text);
    // An absent part is skipped rather than passed on, since the list copies abort on a null
    // source.
    if (status == 0 && s->tokens != nullptr) status = opr_copy_tokens(s->tokens, pool, &made->tokens);
    if (status == 0 && s->in_qual != nullptr) status = opr_copy_prog_qual(s->in_qual, pool, &made->in_qual);
    if (status == 0 && s->proc_list != nullptr) status = opr_copy_prog_qual(s->proc_list, pool, &made->proc_list);
    if (status == 0 && s->scope_operand != nullptr)
      status = opr_copy_prog_qual(s->scope_operand, pool, &made->scope_operand);
    if (status == 0 && s->level != nullptr) status = opr_copy_level_list(s->level, pool, &made->level);
    if (status == 0 && s->locations != nullptr) status = opr_copy_loc_node(s->locations, pool, &made->locations);
    if (status == 0 && s->data_slot != nullptr) status = opr_copy_data_ref(s->data_slot, pool, &made->data_slot);
    if (status == 0 && s->payload != nullptr) status = copy_payload(s->payload, pool, &made->payload);
    // Goes through opr_copy_subtree, so the copied condition has no operand records.
    if (status == 0 && s->condition != nullptr)
      status = opr_copy_subtree(s->condition, pool, nullptr, &made->condition);
    if (status == 0 && s->block != nullptr) status = opr_copy_block16(s->block, pool, &made->block);
    if (status == 0) status = copy_text_field(s->condition_text, pool, &made->condition_text);
    if (status == 0 && s->thread_operand != nullptr)
      status = opr_copy_thread_list(s->thread_operand, pool, &made->thread_operand);
    if (status == 0 && s->thread_keyword != nullptr)
      status = opr_copy_thread_list(s->thread_keyword, pool, &made->thread_keyword);
    return status;
  });
}

}  // namespace debugengine
