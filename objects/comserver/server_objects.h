// The three kinds of object a COBOL instance or class is seen through by
// COM clients: the class object (a class factory holding the class's
// factory object), and for an instance the pair of an outer object (the
// instance's identity) and a dispatch object (its members).
#pragma once

#include "objects/comserver/com_records.h"
#include "platform/com/activation.h"

namespace comserver {

class ClassObject final : public platform::com::ClassFactory {
 public:
  platform::com::Result query_interface(const platform::com::Guid& id, platform::com::Unknown** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;
  platform::com::Result create_instance(platform::com::Unknown* outer, const platform::com::Guid& id,
                                        void** out) override;
  platform::com::Result lock_server(bool lock) override;

  RecordFields fields;
};

class OuterObject final : public platform::com::Unknown {
 public:
  platform::com::Result query_interface(const platform::com::Guid& id, platform::com::Unknown** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;

  RecordFields fields;
};

class DispatchObject final : public platform::com::Dispatch {
 public:
  platform::com::Result query_interface(const platform::com::Guid& id, platform::com::Unknown** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;
  platform::com::Result type_info(uint32_t index, uint32_t locale, platform::com::TypeInfo** out) override;
  platform::com::Result ids_of_names(const platform::com::Guid& reserved, const char16_t* const* names,
                                     uint32_t count, uint32_t locale, int32_t* ids) override;
  platform::com::Result invoke(int32_t member, const platform::com::Guid& reserved, uint32_t locale, uint16_t kind,
                               platform::com::DispatchParameters* parameters, platform::com::Variant* result,
                               platform::com::ExceptionInfo* exception, uint32_t* argument_error) override;

  RecordFields fields;
};

static_assert(sizeof(ClassObject) <= kRecordSize && sizeof(OuterObject) <= kRecordSize &&
              sizeof(DispatchObject) <= kRecordSize);

// New records (QTR9MVTB requests 0 and 8 hold lock 44 around these): the
// class object, or the dispatch object of a new linked pair; null when
// storage is short. Both start with a count of 0.
ClassObject* new_class_object(PCB* pcb);
DispatchObject* new_instance_pair(PCB* pcb);
// Frees a record; an outer object takes its dispatch object with it.
void free_record(PCB* pcb, platform::com::Unknown* record);

// The block of a call into the COBOL class (the member-call entry,
// QTR9CBDM): request 0 makes an instance through the factory method NEW,
// request 8 calls a member of the dispatch object.
struct MEMBER_CALL_BLOCK {
  platform::com::Unknown* record;
  int32_t member;
  uint32_t flags;
  platform::com::DispatchParameters* parameters;
  platform::com::Variant* result;
  platform::com::ExceptionInfo* exception;
  uint32_t* argument_error;
};
enum : int32_t { CBDM_NEW_INSTANCE = 0, CBDM_CALL_MEMBER = 8 };

}  // namespace comserver

extern "C" int32_t QTR9CBDM(int32_t* result, int32_t request, comserver::MEMBER_CALL_BLOCK* block);
extern "C" void QTR9CBDR(void* release_block);

namespace comserver {
// Every kind keeps its fields where fields_of finds them.
inline bool fields_in_place(ClassObject& a, OuterObject& b, DispatchObject& c) {
  return &fields_of(&a) == &a.fields && &fields_of(&b) == &b.fields && &fields_of(&c) == &c.fields;
}
}  // namespace comserver
