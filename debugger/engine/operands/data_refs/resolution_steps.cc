/*
 * Holds the steps that build an operand from a reference, a descriptor chain and numeric
 * attributes. These gather in a ref_parts, which owns them until cnv_settle_operand moves them
 * into the operand or frees them. In between, aliases are followed first and the item is described
 * afterwards, since an alias can change both record and program. scope_swap exchanges the
 * session's scope list for the duration of a class lookup.
 */
#include "debugger/engine/operands/data_refs/resolution_steps.h"

#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/program_model/item_descriptors/link_guard.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoOperand = 18612;
constexpr uint16_t kAliasLoop = 18610;
constexpr uint16_t kAliasTarget = 18611;
constexpr uint8_t kAliasRecord = 6;

// Clears the parts after freeing them, so a second release does nothing.
void release(ref_parts* parts) {
  if (parts->ref != nullptr) opr_free_data_ref(parts->ref);
  if (parts->chain != nullptr) opr_free_item_desc(parts->chain);
  if (parts->numeric != nullptr) svc_free(parts->numeric);
  *parts = {};
}

}  // namespace

uint16_t cnv_begin_resolution(operand_rec* operand, msg_rec** message, ref_parts* parts) {
  if (operand == nullptr || message == nullptr || ses_operand().scopes == nullptr) svc_abort(kNoOperand);
  operand->kind_code = kOperandRecord;
  operand->form = kOperandDataRef;
  *message = nullptr;
  parts->ref = static_cast<data_ref*>(svc_alloc(sizeof(data_ref), kWorkPool, 1, 0));
  if (parts->ref == nullptr) return 100;
  parts->ref->kind_code = kDataRefRecord;
  return 0;
}

bool cnv_is_edit_item(const uint8_t* record) {
  // The length test comes before memcmp, which therefore reads four bytes only from a name of at
  // least five; a name that is just "EDIT" does not count.
  return dd_kind(record) == 5 && dd_name_length(record) > 4 && std::memcmp(dd_name(record), "EDIT", 4) == 0;
}

uint16_t cnv_settle_operand(operand_rec* operand, ref_parts* parts, uint16_t result) {
  bool keep = result == 0;
  if (result == 1) {
    const bool partial = (ses_operand().item_options & kOptionKeepPartial) != 0;
    // With result 1 nothing is kept without a descriptor chain. A chain with a data reference is
    // kept in any case, a chain alone only under kOptionKeepPartial.
    keep = parts->chain != nullptr && (partial || parts->ref != nullptr);
  }
  // After a release the parts are null, so the assignments below also clear the operand's three
  // pointers.
  if (!keep) release(parts);
  operand->desc = parts->chain;
  operand->numeric = parts->numeric;
  operand->payload = parts->ref;
  *parts = {};
  return result;
}

uint16_t cnv_descriptor_answer(uint16_t status, msg_rec** message, prg_node* program, const expr_node* node) {
  switch (status) {
    case kDescBuilt: return 0;
    case kDescNotAvailable: return cnv_hand_back(message, kNoStorage, 1, program, node);
    case kDescGroupLength: return cnv_hand_back(message, kEmptyGroup, 1, program, node);
    case kDescLengthZero: return cnv_hand_back(message, kLengthItemZero, 1, program, node);
    case kDescLengthItemMissing: return cnv_hand_back(message, kItemUnavailableMarked, 1, program, node);
    // Takes in kDescNoMemory along with every status not listed above.
    default: return 100;
  }
}

uint16_t cnv_follow_aliases(prg_node** program, uint8_t** record, bool* followed) {
  // The count bounds the walk: a chain still at an alias after kMostLinks steps is taken for a
  // loop.
  for (int steps = 0; dd_kind(*record) == kAliasRecord; ++steps) {
    if (steps >= kMostLinks) svc_abort(kAliasLoop);
    prg_node* owner = nullptr;
    uint8_t* target = nullptr;
    const uint16_t found = rec_depending_item(*program, *record, dd_related_link(*record), false, &owner, &target);
    if (found == 1) svc_abort(kAliasTarget);
    if (found != 0) return 100;
    // The old copy is freed only once its target has been found. Record and program then change
    // together, because the next link is looked up in the program that owns the record.
    svc_free(*record);
    *record = target;
    *program = owner;
    *followed = true;
  }
  return 0;
}

uint16_t cnv_take_aliases(prg_node** owner, ref_parts* parts) {
  auto* record = static_cast<uint8_t*>(parts->ref->description);
  bool aliased = false;
  const uint16_t followed = cnv_follow_aliases(owner, &record, &aliased);
  // Written back even when following failed: an earlier step may already have freed the record the
  // reference pointed to.
  parts->ref->description = record;
  if (aliased) parts->ref->ref_flags[0] |= kRefThroughAlias;
  return followed;
}

// Expects the owner as it stands after cnv_take_aliases, so that program, frame and status belong
// to the record being described.
uint16_t cnv_describe_item(prg_node* owner, const value_object_ref* object, ref_parts* parts) {
  const scope_entry& entry = cnv_required_scope_entry(owner);
  data_ref* ref = parts->ref;
  ref->program = entry.program;
  ref->scope = entry.frame;
  ref->resolution = entry.status;
  const auto* record = static_cast<const uint8_t*>(ref->description);
  if (cnv_make_num_attr(record, &parts->numeric) != 0) return kDescNoMemory;
  return cnv_make_item_desc(owner, record, object, &parts->chain);
}

int scope_swap::enter(prg_node* program) {
  // The old list is set aside here and the session's place emptied for the new one; the destructor
  // needs entered_ to know that this took place.
  saved_ = ses_operand().scopes;
  ses_operand().scopes = nullptr;
  entered_ = true;
  msg_rec* message = nullptr;
  const int built = nam_build_scope_list(program, nullptr, saved_ != nullptr ? saved_->thread : 0, &message);
  // A message from the build is dropped; only 100 reaches the caller.
  if (message != nullptr) svc_free_msg_rec(message);
  return built == 100 ? 100 : 0;
}

scope_swap::~scope_swap() {
  operand_state& operands = ses_operand();
  if (!entered_) return;
  // nam_free_scope_list takes no argument and works on the session's current list, so it must run
  // before the saved one is put back.
  if (operands.scopes != nullptr && operands.scopes != saved_) nam_free_scope_list();
  operands.scopes = saved_;
}

}  // namespace debugengine
