// A data name of an operand resolved in the program of the scope list's
// first entry: its record, descriptor, numeric attributes and address.
#include <deque>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/operands/data_refs/reference_tree.h"
#include "debugger/engine/operands/data_refs/resolution_steps.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotAName = 18622;
constexpr uint16_t kResolveAnswer = 18623;
constexpr uint16_t kPointerLink = 18624;
constexpr uint16_t kClassAnswer = 18625;

constexpr uint8_t kCatObjectItem = 'Z';

// One resolution of one name. run finds the record and sends it by kind to a handler; each handler
// fills the shared parts and answers 0, 1 with a message, or 100. Whoever calls run settles the
// parts, so handlers may return early without freeing them.
class resolution {
 public:
  resolution(const expr_node* node, const value_object_ref* object, uint8_t descriptor_only, msg_rec** message)
      : node_(node), object_(object), descriptor_only_(descriptor_only != 0), message_(message) {}

  uint16_t run(ref_parts* parts) {
    parts_ = parts;
    const scope_list* list = ses_operand().scopes;
    const scope_entry& first = list->entries[0];
    // Holds the nodes of the tree and must outlive both lookups below.
    std::deque<data_ref_node> nodes;
    const data_ref_node* tree = cnv_reference_tree(node_, nullptr, &nodes, false);
    if (tree == nullptr) svc_abort(kNotAName);
    uint8_t* record = nullptr;
    prg_node* owner = nullptr;
    uint16_t found = rec_resolve_name(first.program, tree, 0, first.frame, list->thread, &record, &owner);
    if (found == kDataNotAvailable) {
      // The second lookup leaves out frame and thread, so an item that is not available in the
      // running program can still be found and described. Here anything but 0 or 100 is an
      // internal error.
      found = rec_resolve_name(first.program, tree, 0, nullptr, 0, &record, &owner);
      if (found != 0 && found != 100) svc_abort(kResolveAnswer);
    }
    if (found == 14) return exception_object(first.program);
    if (found == 100) return 100;
    if (found != 0) svc_abort(kResolveAnswer);
    // From here the record copy belongs to the data reference; later steps that replace it must
    // store the new one there.
    parts_->ref->description = record;
    if (nam_leading_name(node_, &parts_->ref->name) != 0) return 100;
    switch (dd_kind(record)) {
      // No descriptor exists yet at this point, so settling the operand drops the data reference
      // and leaves just the message.
      case 2: case 3: case 4: return cnv_hand_back(message_, kNotDataItem, 2, owner, node_);
      case 16: case 25: return class_name(owner);
      default: break;
    }
    if (cnv_is_edit_item(record)) return edit_item(owner);
    return data_item(owner);
  }

 private:
  uint16_t exception_object(prg_node* program) {
    // Result 1 is the normal outcome, and the operand still receives a placeholder item next to
    // the message.
    if (cnv_hand_back(message_, kItemUnavailable, 2, program, node_) == 100) return 100;
    opr_free_data_ref(parts_->ref);
    // Cleared at once so that a failure of the next call does not leave a freed reference for the
    // settling step to free again.
    parts_->ref = nullptr;
    return cnv_exception_object_item(program, &parts_->ref, &parts_->chain) == 100 ? 100 : 1;
  }

  uint8_t* record() const { return static_cast<uint8_t*>(parts_->ref->description); }

  // An EDIT- attribute item: its descriptor only, since its storage is
  // reached through a pointer qualification.
  uint16_t edit_item(prg_node* owner) {
    if (cnv_make_num_attr(record(), &parts_->numeric) != 0) return 100;
    const uint16_t described = cnv_make_item_desc(owner, record(), object_, &parts_->chain);
    // For an EDIT- item a missing length item is reported as missing storage, not with the marked
    // message that cnv_descriptor_answer would choose.
    return cnv_descriptor_answer(described == kDescLengthItemMissing ? uint16_t{kDescNotAvailable} : described, message_, owner,
                                 node_);
  }

  // A class name of the repository: the class's own item, resolved in the
  // class program under its scope list.
  uint16_t class_name(prg_node* owner) {
    name_record* name = nullptr;
    // The repository lookup receives the address of this pointer, so it works on a copy and the
    // name in the data reference stays as written.
    if (svc_copy_name(parts_->ref->name, kWorkPool, &name) != 0) return 100;
    if (rec_find_repository(owner, 1, kWorkPool, &name) == 100) return 100;
    prg_node* program = nullptr;
    const int found = prg_find_class(0, name, 1, &program);
    // Status 5 is not fatal: the answer is 1 with kClassNotFound, and a placeholder object item
    // takes the place of the data reference.
    if (found == 100 || found == 5) {
      nam_free(name);
      if (found == 100) return 100;
      if (cnv_hand_back(message_, kClassNotFound, 1, owner, node_) == 100) return 100;
      opr_free_data_ref(parts_->ref);
      parts_->ref = nullptr;
      return cnv_class_placeholder_item(owner, &parts_->ref, &parts_->chain) == 100 ? 100 : 1;
    }
    if (found != 0) {
      nam_free(name);
      svc_abort(kClassAnswer);
    }
    // A single unqualified name, needed only for the lookup below. It borrows the copied name,
    // which is why that is freed after the call.
    data_ref_node leaf{0, nullptr, nullptr, nullptr, name};
    uint8_t* item = nullptr;
    prg_node* item_owner = nullptr;
    const uint16_t resolved = rec_resolve_name(program, &leaf, 0, nullptr, 0, &item, &item_owner);
    nam_free(name);
    if (resolved == 100) return 100;
    if (resolved != 0) svc_abort(kResolveAnswer);
    // The record found first described the name in the referring program; the class's own record
    // replaces it.
    svc_free(parts_->ref->description);
    parts_->ref->description = item;
    // Must come before data_item, which looks up the scope entry of item_owner, a program of the
    // class.
    if (class_scope_.enter(program) != 0) return 100;
    return data_item(item_owner);
  }

  uint16_t data_item(prg_node* owner) {
    // Aliases come first because they may replace both the record and its owner; the record
    // pointer is fetched only afterwards.
    if (cnv_take_aliases(&owner, parts_) != 0) return 100;
    const uint8_t* item = record();
    const uint16_t answer = cnv_descriptor_answer(cnv_describe_item(owner, object_, parts_), message_, owner, node_);
    if (answer != 0) return answer;
    data_ref* ref = parts_->ref;
    // Tested ahead of descriptor_only_ because based_item still has to set the reference's program
    // to that of the pointer before it stops.
    if (dd_based(item)) return based_item(owner);
    if (descriptor_only_) return 0;
    const uint8_t* storage = dd_storage(item);
    // Without an object context even instance data falls through to the address from its storage
    // description.
    if (storage != nullptr && dd_object_data(storage) && object_ != nullptr)
      return cnv_object_data_address(item, owner, object_, node_, &ref->address, message_);
    uint64_t address = 0;
    const auto* frame = static_cast<const frm_frame*>(ref->scope);
    const uint16_t placed = cnv_storage_address(owner, frame, item, node_, &address, message_);
    if (placed != 0) return placed;
    const item_desc* last = parts_->chain;
    while (last->next != nullptr) last = last->next;
    // The last descriptor of the chain is the item's own, after those of its parents. For an
    // object item the place found goes into object_handle and not into address.
    if (last->category == kCatObjectItem) {
      ref->object_handle = address;
      ref->ref_flags[0] |= kRefObjectItem;
    } else {
      ref->address = address;
    }
    return 0;
  }

  // A based item: the value of its pointer plus its offset.
  uint16_t based_item(prg_node* owner) {
    const uint8_t* item = record();
    // With no linked pointer there is nothing to compute: the description alone is the result, and
    // the answer is 0 without an address.
    if (dd_related_link(item) == 0) return 0;
    prg_node* pointer_owner = nullptr;
    uint8_t* pointer_record = nullptr;
    const uint16_t found = rec_depending_item(owner, item, dd_related_link(item), dd_pointer_link_relative(item),
                                              &pointer_owner, &pointer_record);
    if (found == 1) svc_abort(kPointerLink);
    if (found != 0) return 100;
    const uint8_t kind = dd_pointer_kind(pointer_record);
    // Pointers of other kinds also end in 0 without an address, after the copy of the record is
    // freed.
    if (kind != 3 && kind != 5) {
      svc_free(pointer_record);
      return 0;
    }
    const scope_entry* entry = cnv_scope_entry(pointer_owner);
    // The plain lookup is made first so that the record copy can be freed when the pointer's
    // program has no scope entry, before the required lookup deals with that case.
    if (entry == nullptr) svc_free(pointer_record);
    const scope_entry& pointer_entry = cnv_required_scope_entry(pointer_owner);
    parts_->ref->program = pointer_owner;
    if (descriptor_only_) {
      svc_free(pointer_record);
      return 0;
    }
    // A temporary reference to the pointer, which borrows pointer_record; the record must stay
    // until the value has been read.
    data_ref pointer{};
    pointer.kind_code = kDataRefRecord;
    pointer.program = pointer_owner;
    pointer.scope = pointer_entry.frame;
    pointer.description = pointer_record;
    const uint8_t* storage = dd_storage(pointer_record);
    // Two stages: first the address of the pointer itself, from instance data or storage, then the
    // value read there plus the item's offset. A pointer holding 0x2000 and an item at offset 4
    // give 0x2004; a null pointer gives 0.
    uint16_t answer =
        storage != nullptr && dd_object_data(storage) && object_ != nullptr
            ? cnv_object_data_address(pointer_record, pointer_owner, object_, node_, &pointer.address, message_)
            : cnv_storage_address(pointer_owner, pointer_entry.frame, pointer_record, node_, &pointer.address, message_);
    if (answer == 0)
      answer = cnv_based_item_address(&pointer, item, owner, node_, object_, &parts_->ref->address, message_);
    // Reached on success and failure, so the copy is freed once on either path.
    svc_free(pointer_record);
    return answer;
  }

  const expr_node* node_;
  const value_object_ref* object_;
  bool descriptor_only_;
  msg_rec** message_;
  ref_parts* parts_ = nullptr;
  scope_swap class_scope_;  // a class name's scope list, until the resolution ends
};

}  // namespace

uint16_t cnv_resolve_reference(const expr_node* node, const value_object_ref* object, operand_rec* operand,
                               msg_rec** message, uint8_t descriptor_only) {
  ref_parts parts;
  // A failed start is settled as well, which leaves the operand's pointers null.
  if (cnv_begin_resolution(operand, message, &parts) != 0) return cnv_settle_operand(operand, &parts, 100);
  uint16_t result = 0;
  {
    const data_access_scope access;  // the scope list's first entry, for the items of the reference
    // Lives in an inner block so that its scope_swap has put the session's scope list back before
    // the operand is settled.
    resolution work(node, object, descriptor_only, message);
    result = work.run(&parts);
  }
  return cnv_settle_operand(operand, &parts, result);
}

}  // namespace debugengine
