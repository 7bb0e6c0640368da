/*
 * Asks the runtime for the class of a reference, for the reference behind an object handle, and to
 * store a reference. The fetch uses the first two to complete a value record it has already made,
 * the store uses the third. Expected answers become status 0, 1 with a message, or 100; for the
 * step, repository and set requests an answer outside the expected ones is an internal error.
 */
#include "debugger/engine/evaluation/access/object_items.h"

#include "debugger/engine/evaluation/access/access_messages.h"
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kStepAnswer = 15231;
constexpr uint32_t kNoScopeList = 15232;
constexpr uint32_t kRepositoryAnswer = 15233;
constexpr uint32_t kReferenceForm = 15234;
constexpr uint32_t kSetAnswer = 15235;
constexpr uint32_t kFactoriesKept = 1u << 13;

// The header is an address in the debuggee, carried as a pointer and never followed here.
object_reference reference_of(uint64_t address) {
  object_reference reference{};
  reference.header = reinterpret_cast<OBJECT_HEADER*>(static_cast<uintptr_t>(address));
  return reference;
}

}  // namespace

uint16_t acc_object_class(const data_ref* ref, value_object_ref* value, msg_rec** message) {
  name_record* name = nullptr;
  uint16_t kind = 0;
  switch (rtq_object_class_name(reference_of(value->reference), kWorkPool, &name, &kind)) {
    case 0:
      value->class_name = name;
      value->kind_word = kind;
      return 0;
    case 1: return acc_hand_back(message, kNoObjectClass, ref);
    // Still a success: gone is set, and class_name and kind_word stay as they were.
    case 2: value->gone = 1; return 0;
    case 10: return acc_hand_back(message, kRuntimeUnavailable, nullptr);
    default: return 100;
  }
}

uint16_t acc_follow_object_item(const data_ref* ref, value_object_ref* value, msg_rec** message) {
  const uint16_t mode = (ses_operand().object_flags & kFactoriesKept) != 0 ? 0 : 1;
  object_reference followed{};
  uint16_t detail = 0;
  switch (rtq_object_step(ref->object_handle, mode, &followed, &detail)) {
    case 0: break;
    case 1:
      if (detail == 1) return 100;
      if (detail == 2) return acc_hand_back(message, kObjectNotFollowed, ref);
      // svc_abort must not return here, or the code would run on into case 2.
      svc_abort(kStepAnswer);
    case 2: return acc_hand_back(message, kObjectNotAvailable, ref);
    case 10: return acc_hand_back(message, kRuntimeUnavailable, nullptr);
    case 100: return 100;
    default: svc_abort(kStepAnswer);
  }
  if (ref->name != nullptr) {
    const scope_list* scopes = ses_operand().scopes;
    if (scopes == nullptr || scopes->level_count == 0) svc_abort(kNoScopeList);
    // The lookup takes the address of name and may replace the record, so it works on a new one
    // instead of ref->name.
    name_record* name = svc_make_name(ref->name->length, ref->name->flag, name_bytes(ref->name), kWorkPool);
    if (name == nullptr) return 100;
    // A name the repository has no alias for stays as it is.
    switch (rec_find_repository(scopes->entries[0].program, 0, kWorkPool, &name)) {
      case 0: case 1: break;
      case 100: return 100;
      default: svc_abort(kRepositoryAnswer);
    }
    value->class_name = name;
  }
  value->kind_word = 1;
  value->reference = reinterpret_cast<uintptr_t>(followed.header);
  return 0;
}

uint16_t acc_store_object(const item_desc* item, const data_ref*, uint64_t address, const value_object_ref* value,
                          msg_rec** message) {
  uint16_t mode = 2;
  const name_record* class_name = nullptr;
  // Bits 2 and 3 choose the form: 0x08 gives 2, so mode 0 goes out with the item's class name; 0
  // sends mode 2 and no class.
  switch (item->object_ref_kind >> 2 & 0x3) {
    case 0: break;
    case 1: svc_abort(kReferenceForm);
    default: mode = 0; class_name = item->class_name; break;
  }
  switch (rtq_set_object(address, value->reference, mode, class_name)) {
    case 0: return 0;
    case 10: return acc_hand_back(message, kRuntimeUnavailable, nullptr);
    case 100: return 100;
    default: svc_abort(kSetAnswer);
  }
}

}  // namespace debugengine
