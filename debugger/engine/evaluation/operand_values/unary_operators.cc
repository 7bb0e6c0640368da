// The unary operators: sign change and plus, ADDR, LENGTH and parentheses.
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/conversions/mixed_texts.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/operand_values/sign_changes.h"
#include "debugger/engine/evaluation/operand_values/value_fetch.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/operands/typing/expression_checks.h"

namespace debugengine {
namespace {

// These four codes go to svc_abort. Each stands for a state that earlier steps must already have
// ruled out, not for a mistake to report to the user.
constexpr uint16_t kNotOperator = 18820;
constexpr uint16_t kRefusedUnary = 18821;
constexpr uint16_t kLengthOfKind = 18822;
constexpr uint16_t kReorderAnswer = 18823;
constexpr uint8_t kOpNot = 36;
constexpr uint8_t kLengthByItem = 0x02;     // descriptor flags 2
constexpr uint8_t kSecondPointer = 0x08;    // descriptor flags 2
constexpr uint8_t kCatPointer = 22;
constexpr uint8_t kCatNativeFour = '7';

// The last descriptor of the chain describes the item itself; those before it are outer levels. A
// null chain gives null, which only cnv_eval_unary checks for, so the other callers need an
// operand with a descriptor.
item_desc* item_level(item_desc* chain) {
  while (chain != nullptr && chain->next != nullptr) chain = chain->next;
  return chain;
}

// Supplies the program whose code class a new descriptor gets when the operand names none. Without
// a scope list the answer is null.
prg_node* first_program() {
  const scope_list* list = ses_operand().scopes;
  return list != nullptr ? list->entries[0].program : nullptr;
}

// Brings a big-endian binary's value into (or back from) the native
// category of its width.
uint16_t reorder(operand_rec* operand, uint8_t category) {
  // The target differs from the operand's item only in its category. Its descriptor lives on the
  // stack, so only the payload may be taken over from the target, and next is cleared to make it a
  // single level.
  item_desc target_desc = *item_level(operand->desc);
  target_desc.next = nullptr;
  target_desc.category = category;
  operand_rec target{};
  target.kind_code = kOperandRecord;
  target.form = kOperandValue;
  target.desc = &target_desc;
  msg_rec* message = nullptr;
  const uint16_t moved = cnv_binary_reorder(operand, &target, &message);
  // The message goes no further: callers learn of a lack of memory through 100, and any other
  // failure ends in the abort.
  if (message != nullptr) svc_free_msg_rec(message);
  if (moved == 100) return 100;
  if (moved != 0) svc_abort(kReorderAnswer);
  // The old payload goes only once the new one exists. Payload and category then change together,
  // because the category tells readers in which byte order the bytes lie.
  svc_free(operand->payload);
  operand->payload = target.payload;
  item_level(operand->desc)->category = category;
  return 0;
}

// Negation needs native byte order, so a big-endian value is turned, changed and turned back. For
// BIN3, the bytes 31 32 43 are read as 0x313243, negated, and stored big-endian again under
// category 'B'.
uint16_t sign(const expr_node* node, operand_rec* operand) {
  if (operand->numeric != nullptr) operand->numeric->flags_1 |= 0x04;
  // Kept as a copy, since reorder overwrites the descriptor's category and the way back needs the
  // original one.
  const uint8_t category = item_level(operand->desc)->category;
  // Plus changes no number, so it needs no reordering; only a figurative constant has to be made
  // into a real zero.
  if (node->op == kOpUnaryPlus) return category == kCatFigurative ? cnv_signed_zero(operand) : 0;
  const bool big_endian = mov_is_big_endian(category);
  if (big_endian && reorder(operand, mov_native_of(category)) != 0) return 100;
  const uint16_t changed = cnv_change_sign(operand);
  if (changed != 0) return changed;
  return big_endian ? reorder(operand, category) : 0;
}

// A new single-level descriptor and 10-digit attributes around a value.
uint16_t replace_parts(operand_rec* operand, void* value, const item_desc& desc, uint8_t numeric_flags_1,
                       uint8_t numeric_flags_2) {
  // Takes over value: it ends up in the operand, or is freed here when memory runs out. Both
  // records are made before the old parts are dropped, so an answer of 100 leaves the operand as
  // it was.
  auto* made = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
  num_attr* numeric = opr_new_num_attr(10, 0);
  if (made == nullptr || numeric == nullptr) {
    if (made != nullptr) svc_free(made);
    if (numeric != nullptr) svc_free(numeric);
    svc_free(value);
    return 100;
  }
  *made = desc;
  // The descriptor passed in may be a copy of the operand's own one, so these pointers would still
  // lead to records that belong to the old parts.
  made->next = nullptr;
  made->back = nullptr;
  made->name = nullptr;
  made->subtree = nullptr;
  made->text = nullptr;
  made->class_name = nullptr;
  numeric->flags_1 = numeric_flags_1;
  numeric->flags_2 = numeric_flags_2;
  cnv_free_operand_parts(operand);
  operand->form = kOperandValue;
  operand->payload = value;
  operand->desc = made;
  operand->numeric = numeric;
  return 0;
}

// ADDR: the item's address as a pointer value.
uint16_t address_of(operand_rec* operand) {
  // The payload must still be a data reference, which is why cnv_eval_unary does not fetch the
  // item for ADDR.
  const auto* ref = static_cast<const data_ref*>(operand->payload);
  auto* value = static_cast<value_int64*>(svc_alloc(sizeof(value_int64), kWorkPool, 1, 0));
  if (value == nullptr) return 100;
  value->kind = kValueInt64;
  value->value = static_cast<int64_t>(ref->address);
  // Starts from the item's own descriptor, so whatever is not set below carries over from the
  // item.
  item_desc desc = *item_level(operand->desc);
  desc.category = kCatPointer;
  desc.length = desc.declared_length = 8;  // pointers are 8-byte addresses on x86-64
  desc.flags_2 &= static_cast<uint8_t>(~kSecondPointer);
  desc.code_class = cnv_plain_code_class(first_program());
  // Read before replace_parts gives up the old attributes. The mask clears the bits 0x01, 0x02,
  // 0x08 and 0x10 and keeps the others: 0x1F would become 0x04.
  const uint8_t kept = operand->numeric != nullptr ? operand->numeric->flags_2 : 0;
  return replace_parts(operand, value, desc, 0, static_cast<uint8_t>(kept & ~0x1B));
}

// The length of a data item for LENGTH.
uint32_t item_length(const expr_node* node, const operand_rec* operand) {
  // The order of the cases matters: national items must be handled before the general reference
  // modification, because their modification counts characters and their descriptor counts bytes.
  const auto* ref = static_cast<const data_ref*>(operand->payload);
  const item_desc* item = item_level(operand->desc);
  const refmod_rec* refmod = ref != nullptr ? ref->refmod : nullptr;
  if ((item->flags_2 & kLengthByItem) != 0 && item->length == 0) return 0;
  if ((item->flags_1 & 0x10) != 0 || item->category == kCatBit) return refmod != nullptr ? refmod->length : item->length;
  if (item->category == kCatNational || item->category == kCatNationalText) {
    // An unmodified item of 10 bytes gives 5 characters or 10 bytes; a modification of length 3
    // gives 3 characters or 6 bytes.
    if ((node->flags & kCharacterLengths) != 0) return refmod != nullptr ? refmod->length : item->length / 2;
    return refmod != nullptr ? refmod->length * 2 : item->length;
  }
  if (refmod != nullptr) return refmod->length;
  // Finds the level directly in front of the item. In a chain of two outer levels and an item, the
  // walk stops at the second level and its length is the answer; a chain with the item alone gives
  // the item's length.
  const item_desc* level = operand->desc;
  while (level != item && level->next != item) level = level->next;
  return level != item ? level->length : item->length;
}

// The length of a literal for LENGTH: its own, or the length of its form
// in the program's code (shifted or double-byte under the EBCDIC code).
uint16_t literal_length(const expr_node* node, const operand_rec* operand, uint32_t* length, msg_rec** message) {
  const uint32_t kind = *static_cast<const uint32_t*>(operand->payload);
  const text_view text = mov_text_of(operand->payload);
  const bool characters = (node->flags & kCharacterLengths) != 0;
  *length = text.length;
  if (kind == kValueBytes && text.length != 0) return 0;
  // A national value with a form set is measured as it stands, without conversion to the program's
  // code.
  if (kind == kValueNational && static_cast<const value_national*>(operand->payload)->form != 0 && text.length != 0) {
    if (characters) *length /= 2;
    return 0;
  }
  if (kind != kValueText && kind != kValueNational) svc_abort(kLengthOfKind);
  if (cnv_ebcdic_coded()) {
    *length = kind == kValueText ? cnv_shifted_length(text.bytes, text.length, ses_modes().code_set)
                                 : cnv_double_byte_length(text.bytes, text.length);
    // A length of 0 means "no such form" only when there was text to convert; an empty literal
    // rightly has length 0.
    if (*length == 0 && text.length != 0) return cnv_hand_back(message, kNoShiftedForm, 0, nullptr, nullptr);
  }
  // Codes that go through the code tables (classes 0x84 and 0x85) follow a
  // program flag the program tree does not keep: their texts keep their
  // length.
  if (kind == kValueNational && characters) *length /= 2;
  return 0;
}

uint16_t length_of(const expr_node* node, operand_rec* operand, msg_rec** message) {
  uint32_t length = 0;
  // The code class comes from the program that owns the item when the reference names one, and
  // otherwise from the first scope, as for literals.
  prg_node* program = first_program();
  if (operand->form == kOperandDataRef) {
    length = item_length(node, operand);
    const auto* ref = static_cast<const data_ref*>(operand->payload);
    if (ref != nullptr && ref->program != nullptr) program = ref->program;
  } else {
    const uint16_t got = literal_length(node, operand, &length, message);
    if (got != 0) return got;
  }
  auto* value = static_cast<value_int32*>(svc_alloc(sizeof(value_int32), kWorkPool, 1, 0));
  if (value == nullptr) return 100;
  value->kind = kValueInt32;
  value->value = static_cast<int32_t>(length);
  // Built from nothing, unlike the one for ADDR: the result is a plain four-byte integer and must
  // inherit none of the operand's flags.
  item_desc desc{};
  desc.kind_code = kItemDescRecord;
  desc.category = kCatNativeFour;
  desc.length = desc.declared_length = 4;
  desc.code_class = cnv_plain_code_class(program);
  return replace_parts(operand, value, desc, 0x04, 0);
}

}  // namespace

// Evaluates the right side straight into result and then applies the operator to it in place.
// Answers 0, 1 with a message, or 100 when memory runs out.
uint16_t cnv_eval_unary(expr_node* node, const value_object_ref* object, operand_rec* result, msg_rec** message,
                        uint8_t descriptor_only) {
  if (node == nullptr || node->node_kind != kNodeOperator || node->op == kOpNot) svc_abort(kNotOperator);
  const uint8_t op = node->op;
  prg_node* nested = nullptr;
  // LENGTH asks for the descriptor only, whatever the caller wanted, as it has no use for the
  // item's contents.
  const eval_args inner{node->right, object, result, message, &nested,
                        static_cast<uint8_t>(op == kOpLength ? 1 : descriptor_only)};
  uint16_t status = cnv_evaluate_operand(inner);
  if (status == 100) return status;
  if (status == 1) {
    const item_desc* item = item_level(result->desc);
    // A refusal is final for every other operator, and for LENGTH too if there is no descriptor or
    // the length item holds 0, as with VARLEN0.
    if (op != kOpLength || item == nullptr || ((item->flags_2 & kLengthByItem) != 0 && item->length == 0)) return 1;
    // LENGTH of an item not available now: its descriptor has the length.
    svc_free_msg_rec(*message);
    *message = nullptr;
    if (result->numeric == nullptr && (result->numeric = opr_new_num_attr(0, 0)) == nullptr) return 100;
  }
  // Parentheses leave the operand alone, so a data reference inside them stays a reference.
  if (op == kOpGroup) return 0;
  // A sign change needs the item's bytes, whereas ADDR and LENGTH read the address and the
  // modification from the reference, which a fetch would replace.
  if (op != kOpAddress && op != kOpLength && result->form == kOperandDataRef) {
    status = cnv_fetch_operand_value(result, message);
    if (status != 0) return status;
  }
  msg_rec* refusal = nullptr;
  status = cnv_check_unary(node, result, &refusal);
  if (status == 100) return status;
  // By now the operand's type must already have been accepted, so a refusal is an internal error
  // and its message is not handed to the caller.
  if (status != 0) svc_abort(kRefusedUnary);
  switch (op) {
    case kOpNegate: case kOpUnaryPlus: return sign(node, result);
    case kOpAddress: return address_of(result);
    // Every operator not named above ends up here, so a new unary operator needs a case of its own
    // or it will be answered as LENGTH.
    default: return length_of(node, result, message);
  }
}

}  // namespace debugengine
