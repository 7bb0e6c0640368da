// An item's address for the descriptors (object instance data through the
// runtime), its value as an integer, and its reference in a frame.
#include <cstring>

#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/int_target.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/program_model/item_descriptors/object_context.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kDescriptorStatus = 18520;
constexpr uint16_t kObjectDataAnswer = 18521;
constexpr uint16_t kObjectDataInTable = 18522;

}  // namespace

// Instance data is located through the runtime only when an object context is given. Without one,
// the item takes the ordinary path through its program and frame.
uint16_t cnv_table_item_address(prg_node* program, const frm_frame* frame, const uint8_t* record,
                                const value_object_ref* object, uint64_t* address) {
  const uint8_t* storage = dd_storage(record);
  if (storage != nullptr && dd_object_data(storage) && object != nullptr) {
    // The sum below has no room for a subscript, so instance data inside a table is refused. For
    // data at 0x5000 and a storage offset of 0x18 the address is 0x5018.
    if (dd_in_table(record)) svc_abort(kObjectDataInTable);
    uint64_t data = 0;
    const uint16_t asked = cnv_object_data(object, &data);
    if (asked == kRequestsImpossible) return kDescNotAvailable;
    if (asked == 100) return kDescNoMemory;
    if (asked != 0) svc_abort(kObjectDataAnswer);
    *address = data + dd_storage_offset(storage);
    return kDescBuilt;
  }
  switch (rec_item_address(program, frame, record, nullptr, address)) {
    case kDataDone: return kDescBuilt;
    case kDataNoMemory: return kDescNoMemory;
    // Other failures are merged into one status, so callers cannot tell why there is no address.
    default: return kDescNotAvailable;
  }
}

uint16_t cnv_fetch_int_value(prg_node* program, const uint8_t* record, const value_object_ref* object,
                             int32_t* value) {
  // The program must be on the scope list, since the entry supplies the frame for the address.
  // Callers that cannot be sure of it test first, as occurrences does.
  const scope_entry& entry = cnv_required_scope_entry(program);
  item_desc* chain = nullptr;
  const uint16_t described = cnv_make_item_desc(program, record, object, &chain);
  if (described == kDescNoMemory) return described;
  // Statuses 2 and 3 are let through, and the move then decides whether the value can be read.
  if (described == kDescNotAvailable || described == kDescLengthItemMissing) {
    opr_free_item_desc(chain);
    return kDescNotAvailable;
  }
  // This reference lives on the stack and borrows the caller's record, so it must not go to
  // opr_free_data_ref.
  data_ref ref{};
  ref.kind_code = kDataRefRecord;
  ref.program = program;
  ref.description = const_cast<uint8_t*>(record);
  uint16_t status = cnv_table_item_address(program, entry.frame, record, object, &ref.address);
  if (status == kDescBuilt) {
    const uint16_t read = cnv_item_to_int32(chain, &ref, cnv_plain_code_class(program), value);
    // A value that had to be cut is reported as not available, just like one that was refused.
    status = read == 100 ? kDescNoMemory : read != 0 ? kDescNotAvailable : kDescBuilt;
  }
  opr_free_item_desc(chain);
  return status;
}

uint16_t cnv_resolve_for_frame(const uint8_t* record, prg_node* program, const frm_frame* frame, data_ref** ref,
                               item_desc** chain) {
  *ref = nullptr;
  *chain = nullptr;
  item_desc* built = nullptr;
  const uint16_t described = cnv_make_item_desc(program, record, nullptr, &built);
  if (described == kDescNoMemory) return described;
  // Descriptor statuses 1 to 4 end the call here, so a 1 or 4 returned below speaks of the address
  // alone.
  if (described != kDescBuilt) svc_abort(kDescriptorStatus);
  auto* made = static_cast<data_ref*>(svc_alloc(sizeof(data_ref), kWorkPool, 1, 0));
  // Each allocation is tried only if the one before it succeeded, so testing the last pointer
  // covers all three.
  void* copy = made == nullptr ? nullptr : svc_alloc(dd_length(record), kWorkPool, 0, 0);
  name_record* name = copy == nullptr ? nullptr : svc_make_name(dd_name_length(record), 0, dd_name(record), kWorkPool);
  if (name == nullptr) {
    if (copy != nullptr) svc_free(copy);
    if (made != nullptr) svc_free(made);
    opr_free_item_desc(built);
    return kDescNoMemory;
  }
  std::memcpy(copy, record, dd_length(record));
  made->kind_code = kDataRefRecord;
  made->description = copy;
  made->name = name;
  made->program = program;
  // The frame is stored by pointer, not copied, and must outlive the reference.
  made->scope = const_cast<frm_frame*>(frame);
  uint16_t status = kDescBuilt;
  switch (rec_item_address(program, frame, record, nullptr, &made->address)) {
    case kDataDone: break;
    // The reference now holds the record copy and the name, so they are released through it and
    // not one by one.
    case kDataNoMemory: opr_free_data_ref(made); opr_free_item_desc(built); return kDescNoMemory;
    // The reference and the chain are still handed out in both cases below, with address 0, and
    // the caller must free them.
    case kDataNotAvailable: status = kDescLengthItemMissing; made->address = 0; break;
    default: status = kDescNotAvailable; made->address = 0; break;
  }
  *ref = made;
  *chain = built;
  return status;
}

}  // namespace debugengine
