/*
 * Turns a subscript or a reference modification, given as an expression, into a new operand that
 * denotes the selected element or substring. Both evaluators take the same path: integer_of
 * reduces the expression to an int32, the value is checked against the operand's first descriptor,
 * copy_parts duplicates the reference and descriptors, the copies are altered, and new_operand
 * wraps them. Range checks come before the copying, so a refused position leaves nothing to undo.
 * Status 0 delivers *result, 1 delivers *message, and 100 reports that memory ran out.
 */
#include "debugger/engine/evaluation/operand_values/evaluated_positions.h"

#include <string>

#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/operand_values/value_fetch.h"
#include "debugger/engine/program_model/item_descriptors/int_target.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Internal error numbers for svc_abort. The statements after each abort use the very pointers just
// tested, so they rely on control not coming back.
constexpr uint16_t kNotTable = 18850;
constexpr uint16_t kNotItem = 18851;
constexpr uint16_t kNoDescription = 18852;
constexpr uint16_t kMoveAnswer = 18853;
constexpr uint8_t kCatTableLevel = 25;

// Builds a message with the name as first insert and, when `second` is not empty, that text as the
// next one. A null name still gives an insert, of length 0, so insert_count is at least 1.
msg_rec* named_message(uint16_t number, const name_record* name, const std::string& second) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->number = number;
  const char* bytes = name != nullptr ? name_bytes(name) : "";
  made->inserts[0] = txt_make(kWorkPool, name != nullptr ? name->length : 0, bytes);
  made->insert_count = 1;
  if (made->inserts[0] != nullptr && !second.empty()) {
    made->inserts[1] = txt_make(kWorkPool, static_cast<uint16_t>(second.size()), second.data());
    made->insert_count = 2;
  }
  // One test covers both failures: if the first insert was not made, the count is still 1 and
  // inserts[0] is null; if the second was not made, the count is already 2 and inserts[1] is null.
  if (made->inserts[made->insert_count - 1] == nullptr) {
    svc_free_msg_rec(made);
    return nullptr;
  }
  return made;
}

// Stores a freshly made message and gives the matching status. A null message means it could not
// be allocated, so the caller reports 100 instead of 1 without a text.
uint16_t hand_back(msg_rec** message, msg_rec* made) {
  *message = made;
  return made == nullptr ? 100 : 1;
}

// The expression's value as an integer: 0 with *value; 1 with the
// evaluation's or the move's message, or with `out_of_range` (made by
// `refusal`) when the move had to cut the value; 100.
template <typename Refusal>
uint16_t integer_of(expr_node* expression, const value_object_ref* object, int32_t* value, msg_rec** message,
                    Refusal refusal) {
  operand_rec source{};
  prg_node* nested = nullptr;
  uint16_t status = cnv_evaluate_operand({expression, object, &source, message, &nested, 0});
  // An expression that is just a data item evaluates to a reference, not a value, so its contents
  // are fetched before the move.
  if (status == 0 && source.form == kOperandDataRef) {
    const auto* ref = static_cast<const data_ref*>(source.payload);
    if (ref == nullptr || ref->description == nullptr) svc_abort(kNoDescription);
    status = cnv_fetch_operand_value(&source, message);
  }
  if (status == 0) {
    const scope_list* list = ses_operand().scopes;
    // The move needs the code class of the program in the first scope entry; with no scope list
    // the class is asked for with a null program.
    status = cnv_move_to_int32(&source, cnv_plain_code_class(list != nullptr ? list->entries[0].program : nullptr),
                               value, message);
    // Status 0 together with a message means that the move cut the value. That message is dropped
    // for the caller's own, so an oversized subscript reads the same as one outside the table.
    if (status == 0 && *message != nullptr) {
      svc_free_msg_rec(*message);
      status = hand_back(message, refusal());
    }
    if (status != 0 && status != 1 && status != 100) svc_abort(kMoveAnswer);
  }
  // Runs after success and failure alike, since `source` lives only in this call; what leaves is
  // *value, *message and the status.
  cnv_free_operand_parts(&source);
  return status;
}

// Copies of the reference and the descriptor chain for the result.
uint16_t copy_parts(const operand_rec* from, data_ref** ref, item_desc** chain) {
  *ref = nullptr;
  *chain = nullptr;
  const int copied = opr_copy_data_ref(static_cast<const data_ref*>(from->payload), kWorkPool, ref);
  // The descriptors are copied only once the reference has been; if that failed, `copied` alone
  // leads to the cleanup below.
  const int described = copied == 0 ? opr_copy_item_desc(from->desc, kWorkPool, nullptr, chain) : 0;
  if (copied == 0 && described == 0) return 0;
  if (*ref != nullptr) opr_free_data_ref(*ref);
  if (*chain != nullptr) opr_free_item_desc(*chain);
  *ref = nullptr;
  *chain = nullptr;
  return 100;
}

// The new operand of form 2 from the parts (freed when memory fails).
uint16_t new_operand(data_ref* ref, item_desc* chain, operand_rec** result) {
  auto* made = static_cast<operand_rec*>(svc_alloc(sizeof(operand_rec), kWorkPool, 1, 0));
  if (made == nullptr ||
      (ref->description != nullptr && cnv_make_num_attr(static_cast<const uint8_t*>(ref->description), &made->numeric) != 0)) {
    if (made != nullptr) svc_free(made);
    opr_free_data_ref(ref);
    if (chain != nullptr) opr_free_item_desc(chain);
    return 100;
  }
  made->kind_code = kOperandRecord;
  made->form = kOperandDataRef;
  made->desc = chain;
  made->payload = ref;
  *result = made;
  return 0;
}

uint32_t subscripts_of(const data_ref* ref) {
  uint32_t n = 0;
  for (const subscript_rec* s = ref->subscripts; s != nullptr; s = s->next) ++n;
  return n;
}

}  // namespace

// The position is one more than the subscripts already held. For CELL (2, 5) the reference holds
// one subscript when 5 is checked, so the message says 2. `ref` must not be null here, whereas
// cnv_subscript_message_at accepts null.
msg_rec* cnv_subscript_message(const data_ref* ref) { return cnv_subscript_message_at(ref, subscripts_of(ref) + 1); }

msg_rec* cnv_subscript_message_at(const data_ref* ref, uint32_t position) {
  return named_message(kSubscriptOutOfRange, ref != nullptr ? ref->name : nullptr, std::to_string(position));
}

msg_rec* cnv_refmod_message(uint16_t number, const name_record* name) { return named_message(number, name, ""); }

uint16_t cnv_eval_subscript(const operand_rec* table, expr_node* subscript, const value_object_ref* object,
                            operand_rec** result, msg_rec** message) {
  // The caller must pass a data reference whose first descriptor is a table level; anything else
  // is an internal error, not a user message.
  if (table == nullptr || result == nullptr || table->form != kOperandDataRef || table->payload == nullptr ||
      table->desc == nullptr || table->desc->category != kCatTableLevel)
    svc_abort(kNotTable);
  *message = nullptr;
  const auto* ref = static_cast<const data_ref*>(table->payload);
  int32_t value = 0;
  const uint16_t got = integer_of(subscript, object, &value, message, [&] { return cnv_subscript_message(ref); });
  if (got != 0) return got;
  const item_desc* level = table->desc;
  // Read as unsigned, a negative subscript becomes a huge number: -1 turns into 4294967295 and
  // fails the upper bound, so no separate sign test is needed.
  const auto v = static_cast<uint32_t>(value);
  if (v < level->lower_bound || v > level->upper_bound) return hand_back(message, cnv_subscript_message(ref));

  data_ref* copy = nullptr;
  item_desc* chain = nullptr;
  if (copy_parts(table, &copy, &chain) != 0) return 100;
  auto* added = static_cast<subscript_rec*>(svc_alloc(sizeof(subscript_rec), kWorkPool, 1, 0));
  if (added == nullptr) {
    opr_free_data_ref(copy);
    opr_free_item_desc(chain);
    return 100;
  }
  added->kind_code = kSubscriptRecord;
  added->maximum = level->upper_bound;
  added->minimum = level->lower_bound;
  added->value_a = added->value_b = added->value = v;
  added->one = 1;
  added->element_length = level->length;
  // Moves two level bits into the subscript's own positions: 0x10 becomes 0x01 and 0x20 becomes
  // 0x02, so flags_1 of 0x30 gives 3.
  added->flags = ((level->flags_1 & 0x10) != 0 ? 0x01u : 0u) | ((level->flags_1 & 0x20) != 0 ? 0x02u : 0u);
  // The new record goes at the end, keeping subscripts in the order written, outermost level
  // first.
  subscript_rec** end = &copy->subscripts;
  while (*end != nullptr) end = &(*end)->next;
  *end = added;
  // The level subscripted goes; the inner level or the element remains.
  item_desc* rest = chain->next;
  // Unlinked before the free so that releasing the used level cannot reach the descriptors that
  // the result keeps.
  chain->next = nullptr;
  opr_free_item_desc(chain);
  if (rest != nullptr) rest->back = nullptr;
  return new_operand(copy, rest, result);
}

uint16_t cnv_eval_refmod(const operand_rec* item, const expr_node* refmod, const value_object_ref* object,
                         operand_rec** result, msg_rec** message) {
  const auto* ref = item != nullptr ? static_cast<const data_ref*>(item->payload) : nullptr;
  // The payload is read as a data reference only after the form has been checked, so the order of
  // these tests matters. An item that already carries a modification is not accepted.
  if (ref == nullptr || result == nullptr || item->form != kOperandDataRef || ref->description == nullptr ||
      ref->refmod != nullptr || item->desc == nullptr || refmod == nullptr || refmod->node_kind != kNodeOperator ||
      refmod->left == nullptr)
    svc_abort(kNotItem);
  *message = nullptr;
  const item_desc* desc = item->desc;
  const bool national = desc->category == 18 || desc->category == 40;
  // Positions count characters, and a national character takes two bytes: a length of 10 gives n =
  // 5. The 64-bit type keeps leftmost + length - 1 from overflowing when a given length is near
  // the int32 maximum.
  const int64_t n = national ? desc->length / 2 : desc->length;
  int32_t leftmost = 0;
  uint16_t got = integer_of(refmod->left, object, &leftmost, message,
                            [&] { return cnv_refmod_message(kLeftmostOutOfRange, ref->name); });
  if (got != 0) return got;
  if (leftmost < 1 || leftmost > n) return hand_back(message, cnv_refmod_message(kLeftmostOutOfRange, ref->name));
  // Without a length the substring runs to the end: position 3 of 10 gives 10 - 3 + 1 = 8, which
  // passes the length check below.
  int64_t length = n - leftmost + 1;
  if (refmod->right != nullptr) {
    int32_t given = 0;
    got = integer_of(refmod->right, object, &given, message,
                     [&] { return cnv_refmod_message(kLengthOutOfRange, ref->name); });
    if (got != 0) return got;
    length = given;
  }
  // The last character must lie inside the item: 3 with length 9 would end at 11 of 10 and is
  // refused.
  if (length < 1 || leftmost + length - 1 > n) return hand_back(message, cnv_refmod_message(kLengthOutOfRange, ref->name));

  data_ref* copy = nullptr;
  item_desc* chain = nullptr;
  if (copy_parts(item, &copy, &chain) != 0) return 100;
  copy->refmod = static_cast<refmod_rec*>(svc_alloc(sizeof(refmod_rec), kWorkPool, 1, 0));
  if (copy->refmod == nullptr) {
    opr_free_data_ref(copy);
    opr_free_item_desc(chain);
    return 100;
  }
  // Fits 32 bits because it was checked to lie between 1 and n. The record also holds the
  // rightmost position: 3 with length 8 gives 3 + 8 - 1 = 10.
  const auto k = static_cast<uint32_t>(length);
  *copy->refmod = {kRefmodRecord, static_cast<uint32_t>(leftmost), static_cast<uint32_t>(leftmost) + k - 1, k};
  // The descriptor length goes back to bytes, so national results get 2 * k. Category 40 becomes
  // 18, and every category not listed becomes 17, so a numeric item is no longer described as
  // numeric.
  switch (chain->category) {
    case 16: case 17: chain->length = k; break;
    case 18: chain->length = 2 * k; break;
    case 40: chain->category = 18; chain->length = 2 * k; break;
    default: chain->category = 17; chain->length = k; break;
  }
  return new_operand(copy, chain, result);
}

}  // namespace debugengine
