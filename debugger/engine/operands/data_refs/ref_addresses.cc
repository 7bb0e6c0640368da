// Addresses of resolved items: from their storage description, from the
// instance data of the context object, and from the pointer of a based
// item.
#include <limits>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/program_model/item_descriptors/object_context.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// The codes below go to svc_abort when a callee gives an answer or a pointer form that the caller
// has no case for.
constexpr uint16_t kAddressAnswer = 18600;
constexpr uint16_t kObjectAnswer = 18601;
constexpr uint16_t kPointerDescriptor = 18602;
constexpr uint16_t kPointerValue = 18603;
constexpr uint8_t kInsideTable = 0x20;  // storage part byte 2

}  // namespace

// Asks rec_item_address for the place and translates its status: 0 with the address filled in, 1
// with a message in *message, 100 when memory ran out. cnv_hand_back itself turns into 100 if the
// message cannot be made.
uint16_t cnv_storage_address(prg_node* program, const frm_frame* frame, const uint8_t* record, const expr_node* node,
                             uint64_t* address, msg_rec** message) {
  switch (rec_item_address(program, frame, record, nullptr, address)) {
    case kDataDone: return 0;
    case kDataNoMemory: return 100;
    case kDataNotAvailable:
      // The mark in the record only selects which of two messages is given; both name the program
      // and the item.
      return cnv_hand_back(message, dd_unavailable_mark(record) ? kItemUnavailableMarked : kItemUnavailable, 2, program,
                           node);
    case kDataNoStorage: return cnv_hand_back(message, kNoStorageDescription, 2, program, node);
    // A failed read of the target and a bad OCCURS count are reported like missing storage, with
    // the item name as the only insert.
    case kDataTargetFailed: case kDataCountUnreadable: case kDataCountOutOfRange:
      return cnv_hand_back(message, kNoStorage, 1, program, node);
    default: svc_abort(kAddressAnswer);
  }
}

uint16_t cnv_object_data_address(const uint8_t* record, prg_node* program, const value_object_ref* object,
                                 const expr_node* node, uint64_t* address, msg_rec** message) {
  uint64_t data = 0;
  switch (cnv_object_data(object, &data)) {
    case 0: break;
    // Form 0 makes a message without inserts, so program and node go unused here.
    case kRequestsImpossible: return cnv_hand_back(message, kRuntimeUnavailable, 0, program, node);
    case 100: return 100;
    default: svc_abort(kObjectAnswer);
  }
  return cnv_add_item_offset(data, program, record, node, object, address, message);
}

// Adds the storage offset and, for an item inside a table, its OCCURS offset. With base 0x1000,
// offset 4 and OCCURS offset 8 the address is 0x100C. *address stays 0 until every check has
// passed.
uint16_t cnv_add_item_offset(uint64_t base, prg_node* program, const uint8_t* record, const expr_node* node,
                             const value_object_ref*, uint64_t* address, msg_rec** message) {
  *address = 0;
  // A null base is a valid answer: the result is 0 and the address 0. The offset is left off, so a
  // null pointer does not turn into a small address such as 4.
  if (base == 0) return 0;
  const uint8_t* storage = dd_storage(record);
  const uint64_t offset = storage == nullptr ? 0 : dd_storage_offset(storage);
  uint64_t at = base + offset;
  // The first test catches a sum that wraps round 64 bits, because it comes out smaller than the
  // base; the second refuses addresses from kUserSpaceEnd upwards.
  if (at < base || at >= kUserSpaceEnd) return cnv_hand_back(message, kNoStorage, 1, program, node);
  if (storage != nullptr && (storage[2] & kInsideTable) != 0) {
    uint32_t occurs = 0;
    switch (rec_occurs_offset(program, record, nullptr, &occurs)) {
      case kDataDone: break;
      case kDataNoMemory: return 100;
      default: return cnv_hand_back(message, kNoStorage, 1, program, node);
    }
    // The limit is tested again because this second addition can pass it after the first sum was
    // accepted.
    at += occurs;
    if (at >= kUserSpaceEnd) return cnv_hand_back(message, kNoStorage, 1, program, node);
  }
  *address = at;
  return 0;
}

// Reads the pointer through a temporary descriptor chain and uses its value as the base.
// pointer->address must already be set, since the fetch works from that reference.
uint16_t cnv_based_item_address(const data_ref* pointer, const uint8_t* record, prg_node* program,
                                const expr_node* node, const value_object_ref* object, uint64_t* address,
                                msg_rec** message) {
  const auto* pointer_record = static_cast<const uint8_t*>(pointer->description);
  item_desc* chain = nullptr;
  const uint16_t described = cnv_make_item_desc(pointer->program, pointer_record, object, &chain);
  if (described == kDescNoMemory) return 100;
  if (described != kDescBuilt) {
    opr_free_item_desc(chain);
    svc_abort(kPointerDescriptor);
  }
  void* value = nullptr;
  const uint16_t fetched = nam_fetch_item(chain, pointer, 1, &value, message);
  // The chain served only the fetch, so it goes before the outcome is looked at, on success and
  // failure alike.
  opr_free_item_desc(chain);
  uint64_t base = 0;
  if (fetched == 0) {
    const uint32_t kind = *static_cast<const uint32_t*>(value);
    // A 32-bit value is widened through uint32_t, so 0xFFFFFFFF becomes 0x00000000FFFFFFFF and is
    // not sign-extended.
    if (kind == kValueInt64 || kind == kValueUnsigned64) base = static_cast<uint64_t>(static_cast<value_int64*>(value)->value);
    else if (kind == kValueInt32 || kind == kValueUnsigned32) base = static_cast<uint32_t>(static_cast<value_int32*>(value)->value);
    else svc_abort(kPointerValue);
  }
  // Freed before the failed status is returned, as a failing fetch may have left a value too.
  if (value != nullptr) svc_free(value);
  if (fetched != 0) return fetched;
  return cnv_add_item_offset(base, program, record, node, object, address, message);
}

}  // namespace debugengine
