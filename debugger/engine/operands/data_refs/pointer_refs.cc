// The right side of a pointer qualification (pointer -> item): a based item
// at the pointer's value, or an EDIT- attribute item at an offset from it.
#include <deque>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/operands/data_refs/reference_tree.h"
#include "debugger/engine/operands/data_refs/resolution_steps.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotPointer = 18630;
constexpr uint16_t kResolveAnswer = 18631;
constexpr uint16_t kNotBased = 18632;
constexpr uint16_t kLengthItemStatus = 18633;
constexpr uint16_t kPointerValue = 18634;
constexpr uint8_t kCatPointer = 22;

// Accepts a plain data name or one qualified by OF or IN; null and other operators are refused.
bool names_data(const expr_node* node) {
  return node != nullptr &&
         (node->node_kind == kNodeDataRef || (node->node_kind == kNodeOperator && (node->op == kOpOf || node->op == kOpIn)));
}

// The 64-bit value of a pointer's value record.
uint64_t pointer_value(const void* value) {
  // The record's first 32-bit word is its kind and tells which layout to read; kinds outside these
  // four abort.
  const uint32_t kind = *static_cast<const uint32_t*>(value);
  if (kind == kValueInt64 || kind == kValueUnsigned64) return static_cast<uint64_t>(static_cast<const value_int64*>(value)->value);
  // The cast to unsigned stops sign extension: a stored -1 becomes 0xFFFFFFFF, not a 64-bit value
  // with all bits set.
  if (kind == kValueInt32 || kind == kValueUnsigned32) return static_cast<uint32_t>(static_cast<const value_int32*>(value)->value);
  svc_abort(kPointerValue);
}

// Answers 1 with the message in place, or 100 with `*message` unchanged and nothing left
// allocated.
uint16_t arrow_message(msg_rec** message) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->number = kPointerTargetNotName;
  made->inserts[0] = txt_make(kWorkPool, 2, "->");
  if (made->inserts[0] == nullptr) {
    svc_free(made);
    return 100;
  }
  made->insert_count = 1;
  *message = made;
  return 1;
}

// A zero length item is treated as an internal error here; other statuses go on to the shared
// answer routine.
uint16_t descriptor_answer(uint16_t status, msg_rec** message, prg_node* program, const expr_node* node) {
  if (status == kDescLengthZero) svc_abort(kLengthItemStatus);
  return cnv_descriptor_answer(status, message, program, node);
}

// Works in a fixed order: find the name, follow aliases for based items, describe the item, then
// compute its address. The answer is 0, 1 with a message, or 100; releasing or handing over
// `parts` is left to the caller.
uint16_t resolve(const operand_rec* left, const expr_node* node, const value_object_ref* object, ref_parts* parts,
                 msg_rec** message, bool descriptor_only) {
  const scope_list* list = ses_operand().scopes;
  const data_ref* pointer = left->form == kOperandDataRef ? static_cast<const data_ref*>(left->payload) : nullptr;
  // A pointer that is a data item brings its own program and frame, so the target name is looked
  // up where the pointer lives. A computed pointer has neither and falls back to the first scope
  // entry.
  prg_node* from = pointer != nullptr ? pointer->program : list->entries[0].program;
  const auto* frame = pointer != nullptr ? static_cast<const frm_frame*>(pointer->scope) : list->entries[0].frame;
  // A deque keeps its elements in place while it grows at the end, so pointers to nodes stay
  // valid. It must outlive the lookup that walks `tree`.
  std::deque<data_ref_node> nodes;
  const data_ref_node* tree = cnv_reference_tree(node, nullptr, &nodes, false);
  if (tree == nullptr) return arrow_message(message);
  uint8_t* record = nullptr;
  prg_node* owner = nullptr;
  const uint16_t found = rec_resolve_name(from, tree, 0, frame, list->thread, &record, &owner);
  if (found == 100) return 100;
  if (found != 0) svc_abort(kResolveAnswer);
  data_ref* ref = parts->ref;
  ref->description = record;
  if (nam_leading_name(node, &ref->name) != 0) return 100;
  const bool edit = cnv_is_edit_item(record);
  if (!edit) {
    if (cnv_take_aliases(&owner, parts) != 0) return 100;
    // Following aliases can change both the owner and the description, so the record is read again
    // before it is tested and used.
    record = static_cast<uint8_t*>(ref->description);
    if (!dd_based(record)) svc_abort(kNotBased);
  }
  const uint16_t answer = descriptor_answer(cnv_describe_item(owner, object, parts), message, owner, node);
  if (answer != 0) return answer;
  if (edit) {
    // The attribute item lies at its offset from the pointer item itself.
    const uint64_t base = pointer != nullptr ? pointer->address : pointer_value(left->payload);
    const uint8_t* storage = dd_storage(record);
    const uint64_t offset = storage == nullptr ? 0 : dd_storage_offset(storage);
    const bool backward = storage != nullptr && dd_downward(storage);
    // Refuses an offset that would wrap around: going backward, base 16 with offset 24 fails. With
    // base 0x1000 and offset 8 the result is 0xFF8 backward or 0x1008 forward.
    if (backward ? base < offset : base + offset < base) return cnv_hand_back(message, kNoStorage, 1, owner, node);
    ref->address = backward ? base - offset : base + offset;
    return 0;
  }
  // Leaves before the pointer's storage is read, so a descriptor can be had without a usable
  // pointer value. The EDIT- branch above has already returned and does not heed this flag.
  if (descriptor_only) return 0;
  uint64_t base = 0;
  if (pointer != nullptr) {
    void* value = nullptr;
    const uint16_t fetched = nam_fetch_item(left->desc, pointer, 1, &value, message);
    if (fetched == 0) base = pointer_value(value);
    // The fetched record is released whatever the status, but only after its value has been copied
    // into `base`.
    if (value != nullptr) svc_free(value);
    if (fetched != 0) return fetched;
  } else {
    base = pointer_value(left->payload);
  }
  return cnv_add_item_offset(base, owner, record, node, object, &ref->address, message);
}

}  // namespace

// `left` must be a complete operand whose last descriptor is a pointer; anything else aborts. Once
// resolution has begun, every return passes its status through cnv_settle_operand together with
// `parts`.
uint16_t cnv_resolve_pointer_ref(const operand_rec* left, const expr_node* node, const value_object_ref* object,
                                 operand_rec* operand, msg_rec** message, uint8_t descriptor_only) {
  if (left == nullptr || left->desc == nullptr || left->payload == nullptr) svc_abort(kNotPointer);
  // The chain's last descriptor describes the item itself, so that is the one whose category must
  // be pointer.
  const item_desc* last = left->desc;
  while (last->next != nullptr) last = last->next;
  if (last->category != kCatPointer) svc_abort(kNotPointer);
  ref_parts parts;
  if (cnv_begin_resolution(operand, message, &parts) != 0) return cnv_settle_operand(operand, &parts, 100);
  if (!names_data(node)) return cnv_settle_operand(operand, &parts, arrow_message(message));
  // Must stay alive until resolve has returned; the return expression is evaluated before this
  // object is destroyed.
  const data_access_scope access;  // the scope list's first entry, for the items of the reference
  return cnv_settle_operand(operand, &parts, resolve(left, node, object, &parts, message, descriptor_only != 0));
}

}  // namespace debugengine
