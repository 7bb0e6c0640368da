// Placeholder items for names that have no storage to show: EXCEPTION-
// OBJECT outside an exception handler (an 8-byte object reference), and a
// repository class name whose class is not loaded yet.
#include <cstring>

#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Hands back both records or neither: on 100 both outputs are null and whatever was allocated has
// been released. `name` may be null for an item without a name. Both length fields are set to 8,
// the size of an object reference, and no storage address is set.
uint16_t placeholder_item(prg_node* program, uint8_t category, uint8_t flags_1, uint16_t reference_kind,
                          const char* name, data_ref** ref, item_desc** desc) {
  *ref = static_cast<data_ref*>(svc_alloc(sizeof(data_ref), kWorkPool, 1, 0));
  *desc = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
  if (*ref != nullptr && name != nullptr)
    (*ref)->name = svc_make_name(static_cast<uint16_t>(std::strlen(name)), 0, name, 0);
  // A name that was asked for but could not be made counts as a failure too; the test of `name`
  // keeps the nameless form from being taken for one.
  if (*ref == nullptr || *desc == nullptr || (name != nullptr && (*ref)->name == nullptr)) {
    if (*ref != nullptr && (*ref)->name != nullptr) nam_free((*ref)->name);
    if (*ref != nullptr) svc_free(*ref);
    if (*desc != nullptr) svc_free(*desc);
    *ref = nullptr;
    *desc = nullptr;
    return 100;
  }
  (*ref)->kind_code = kDataRefRecord;
  (*ref)->program = program;
  (*desc)->kind_code = kItemDescRecord;
  (*desc)->category = category;
  (*desc)->length = (*desc)->declared_length = 8;
  (*desc)->flags_1 = flags_1;
  (*desc)->object_ref_kind = reference_kind;
  return 0;
}

}  // namespace

// The reference carries the name, and reference kind 0 tells this item from the class placeholder,
// which uses 1.
uint16_t cnv_exception_object_item(prg_node* program, data_ref** ref, item_desc** desc) {
  return placeholder_item(program, 'X', 0x30, 0, kExceptionObjectName, ref, desc);
}

// No name is passed, so only the two records have to be allocated for this to succeed.
uint16_t cnv_class_placeholder_item(prg_node* program, data_ref** ref, item_desc** desc) {
  return placeholder_item(program, 'Z', 0, 1, nullptr, ref, desc);
}

}  // namespace debugengine
