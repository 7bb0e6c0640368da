// The members of the class object and of the outer and dispatch objects of
// an instance. Counts change atomically without the pool's lock; records
// are made and freed through QTR9MVTB, which holds it.
#include "objects/comserver/server_objects.h"

#include <new>

#include "platform/com/dispatch_call.h"
#include "platform/com/variant.h"

namespace comserver {

using platform::com::DispatchParameters;
using platform::com::ExceptionInfo;
using platform::com::Guid;
using platform::com::Result;
using platform::com::TypeAttributes;
using platform::com::TypeInfo;
using platform::com::TypeKind;
using platform::com::Unknown;
using platform::com::Variant;
using platform::com::same_guid;
namespace com = platform::com;

namespace {

uint32_t count_up(RecordFields& fields) { return fields.count.fetch_add(1) + 1; }
uint32_t count_down(RecordFields& fields) { return fields.count.fetch_sub(1) - 1; }

void release_type_info(RecordFields& fields) {
  if (fields.type_info != nullptr) fields.type_info->release();
  fields.type_info = nullptr;
}

void free_through_pool(PCB* pcb, Unknown* record) { QTR9MVTB(pcb, MVTB_FREE_RECORD, &record); }

// The reference of a COBOL object the record held goes, without deleting
// the object (a class's factory object lives with its class).
void drop_factory_reference(PCB* pcb, OBJECT_REFERENCE& object) {
  if (object.header == nullptr) return;
  if (pcb->single_thread == 1) {
    --object.header->count;
  } else {
    reinterpret_cast<std::atomic<int32_t>*>(&object.header->count)->fetch_sub(1);
  }
}

// QTR9CBDM's results as the results of Invoke.
Result invoke_result(int32_t answer) {
  switch (answer) {
    case 0: return com::kOk;
    case -7: return com::kNoNamedArguments;
    case -6: return com::kException;
    case -4: return com::kBadParameterCount;
    case -3: return com::kMemberNotFound;
    case -2: return com::kOutOfMemory;
    case -1: return com::kTypeMismatch;
    default: return com::kUnexpected;
  }
}

// The outer object's answer for an interface other than IUnknown and
// IDispatch: the class's dispatch interface, the first dispatch type that
// its coclass implements.
Result class_interface(TypeInfo* coclass, const Guid& id, bool* matches) {
  *matches = false;
  if (coclass == nullptr) return com::kNoInterface;
  TypeAttributes* attributes = nullptr;
  Result result = coclass->type_attributes(&attributes);
  if (com::failed(result)) return result;
  uint16_t implemented = attributes->implemented_types;
  coclass->release_type_attributes(attributes);
  for (uint16_t i = 0; i < implemented; ++i) {
    uint32_t reference = 0;
    TypeInfo* type = nullptr;
    if (com::failed(result = coclass->implemented_type_reference(i, &reference))) return result;
    if (com::failed(result = coclass->referenced_type_info(reference, &type))) return result;
    TypeAttributes* its = nullptr;
    result = type->type_attributes(&its);
    if (com::failed(result)) {
      type->release();
      return result;
    }
    bool dispatch = its->kind == TypeKind::kDispatch;
    *matches = dispatch && same_guid(its->guid, id);
    type->release_type_attributes(its);
    type->release();
    if (dispatch) return *matches ? com::kOk : com::kNoInterface;
  }
  return com::kNoInterface;
}

}  // namespace

// The class object.

Result ClassObject::query_interface(const Guid& id, Unknown** out) {
  if (same_guid(id, com::kUnknownId) || same_guid(id, com::kClassFactoryId)) {
    add_ref();
    *out = this;
    return com::kOk;
  }
  *out = nullptr;
  return com::kNoInterface;
}

uint32_t ClassObject::add_ref() { return count_up(fields); }

// A class object locked with LockServer outlives its last Release; it goes
// at a later AddRef and Release pair, or at the end of the process.
uint32_t ClassObject::release() {
  uint32_t left = count_down(fields);
  if (left != 0 || fields.locks.load() != 0) return left;
  release_type_info(fields);
  drop_factory_reference(fields.pcb, fields.object);
  free_through_pool(fields.pcb, this);
  return 0;
}

Result ClassObject::lock_server(bool lock) {
  fields.locks.fetch_add(lock ? 1 : -1);
  return com::kOk;
}

Result ClassObject::create_instance(Unknown* aggregate, const Guid& id, void** out) {
  if (out == nullptr) return com::kInvalidArgument;
  *out = nullptr;
  if (aggregate != nullptr && !same_guid(id, com::kUnknownId)) return com::kNoAggregation;
  DispatchParameters none{};
  Variant made{};
  MEMBER_CALL_BLOCK block{this, 0, com::kCallMethod, &none, &made, nullptr, nullptr};
  int32_t code = 0;
  int32_t answer = QTR9CBDM(&code, CBDM_NEW_INSTANCE, &block);
  if (answer == -3 || answer == -1) return com::kNoInterface;
  if (answer == -2) return com::kOutOfMemory;
  if (answer != 0) return com::kUnexpected;
  auto* dispatch = static_cast<DispatchObject*>(made.type == com::kVtDispatch ? made.pointer : nullptr);
  if (dispatch == nullptr) return com::kOutOfMemory;
  dispatch->fields.object.class_index = 0;
  if (aggregate != nullptr) dispatch->fields.partner = aggregate;
  Unknown* outer = dispatch->fields.outer;
  Result result = outer->query_interface(id, reinterpret_cast<Unknown**>(out));
  outer->release();
  return result;
}

// The outer object of an instance.

Result OuterObject::query_interface(const Guid& id, Unknown** out) {
  auto* dispatch = static_cast<DispatchObject*>(fields.partner);
  Unknown* answer = nullptr;
  if (same_guid(id, com::kUnknownId)) {
    answer = this;
  } else if (same_guid(id, com::kDispatchId)) {
    answer = dispatch;
  } else {
    bool matches = false;
    Result result = class_interface(dispatch->fields.type_info, id, &matches);
    if (!matches) {
      *out = nullptr;
      if (result == com::kNoInterface || !com::failed(result)) return com::kNoInterface;
      return result == com::kOutOfMemory ? com::kOutOfMemory : com::kUnexpected;
    }
    answer = dispatch;
  }
  answer->add_ref();
  *out = answer;
  return com::kOk;
}

uint32_t OuterObject::add_ref() { return count_up(fields); }

// The last reference gives back the one the pair held on the COBOL object
// (not while COM is being left at the end of the process, when the objects
// may already be gone) and frees the pair.
uint32_t OuterObject::release() {
  uint32_t left = count_down(fields);
  if (left != 0) return left;
  auto* dispatch = static_cast<DispatchObject*>(fields.partner);
  release_type_info(dispatch->fields);
  if (!(fields.pcb->com_options & PCB_COM_ENDING) && dispatch->fields.object.header != nullptr) {
    void* release_block[2] = {fields.pcb, &dispatch->fields.object};
    QTR9CBDR(release_block);
  }
  free_through_pool(fields.pcb, this);
  return 0;
}

// The dispatch object: identity and counts are its partner's.

Result DispatchObject::query_interface(const Guid& id, Unknown** out) { return fields.partner->query_interface(id, out); }
uint32_t DispatchObject::add_ref() { return fields.partner->add_ref(); }
uint32_t DispatchObject::release() { return fields.partner->release(); }

Result DispatchObject::type_info(uint32_t index, uint32_t, TypeInfo** out) {
  if (out == nullptr || index != 0) return com::kElementNotFound;
  *out = fields.type_info;
  if (*out == nullptr) return com::kElementNotFound;
  (*out)->add_ref();
  return com::kOk;
}

Result DispatchObject::ids_of_names(const Guid& reserved, const char16_t* const* names, uint32_t count, uint32_t,
                                    int32_t* ids) {
  if (!same_guid(reserved, com::kNullId)) return com::kUnknownInterface;
  if (fields.type_info == nullptr) return com::kUnknownName;
  return fields.type_info->ids_of_names(names, count, ids);
}

Result DispatchObject::invoke(int32_t member, const Guid& reserved, uint32_t, uint16_t kind,
                              DispatchParameters* parameters, Variant* result, ExceptionInfo* exception,
                              uint32_t* argument_error) {
  if (!same_guid(reserved, com::kNullId)) return com::kUnknownInterface;
  // Arguments or names counted but not given reach no COBOL code.
  if (com::parameters_missing(parameters)) return com::kInvalidArgument;
  MEMBER_CALL_BLOCK block{this, member, kind, parameters, result, exception, argument_error};
  int32_t code = 0;
  return invoke_result(QTR9CBDM(&code, CBDM_CALL_MEMBER, &block));
}

// Records.

ClassObject* new_class_object(PCB* pcb) {
  void* storage = take_record(pcb, kRecordsPerBlock);
  if (storage == nullptr) return nullptr;
  auto* made = new (storage) ClassObject;
  made->fields.flags = kClassObjectRecord;
  made->fields.pcb = pcb;
  return made;
}

DispatchObject* new_instance_pair(PCB* pcb) {
  void* outer_storage = take_record(pcb, kRecordsPerBlock);
  if (outer_storage == nullptr) return nullptr;
  void* dispatch_storage = take_record(pcb, kRecordsPerBlock);
  if (dispatch_storage == nullptr) {
    give_back_record(pcb, outer_storage);
    return nullptr;
  }
  auto* outer = new (outer_storage) OuterObject;
  auto* dispatch = new (dispatch_storage) DispatchObject;
  outer->fields.flags = kOuterRecord;
  outer->fields.pcb = pcb;
  dispatch->fields.flags = kDispatchRecord;
  dispatch->fields.pcb = pcb;
  outer->fields.partner = dispatch;
  dispatch->fields.partner = outer;
  dispatch->fields.outer = outer;
  return dispatch;
}

void free_record(PCB* pcb, Unknown* record) {
  if (record == nullptr) return;
  // Every record keeps its fields at the same place behind the table pointer.
  RecordFields& fields = fields_of(record);
  if (fields.flags & kOuterRecord) give_back_record(pcb, fields.partner);
  give_back_record(pcb, record);
}

}  // namespace comserver
