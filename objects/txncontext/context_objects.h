// Late-bound automation objects for the transaction server's contexts: an
// outer object and a dispatch object from the COM server pool (records
// flagged 0x80), the dispatch object holding the server's interface and a
// table of fixed member names.
#pragma once

#include <cstdint>

#include "objects/comserver/com_records.h"

namespace txncontext {

enum class ContextKind : uint8_t { kObject, kTransaction };

struct MemberName {
  int32_t id;
  const char16_t* name;
};

class ContextOuter final : public platform::com::Unknown {
 public:
  platform::com::Result query_interface(const platform::com::Guid& id, platform::com::Unknown** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;

  comserver::RecordFields fields;
};

class ContextDispatch final : public platform::com::Dispatch {
 public:
  platform::com::Result query_interface(const platform::com::Guid& id, platform::com::Unknown** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;
  uint32_t type_info_count() override { return 0; }
  platform::com::Result type_info(uint32_t index, uint32_t locale, platform::com::TypeInfo** out) override;
  platform::com::Result ids_of_names(const platform::com::Guid& reserved, const char16_t* const* names,
                                     uint32_t count, uint32_t locale, int32_t* ids) override;
  platform::com::Result invoke(int32_t member, const platform::com::Guid& reserved, uint32_t locale, uint16_t kind,
                               platform::com::DispatchParameters* parameters, platform::com::Variant* result,
                               platform::com::ExceptionInfo* exception, uint32_t* argument_error) override;

  comserver::RecordFields fields;
  platform::com::Unknown* server = nullptr;  // one reference held
  ContextKind kind = ContextKind::kObject;
};

static_assert(sizeof(ContextOuter) <= comserver::kRecordSize && sizeof(ContextDispatch) <= comserver::kRecordSize);

// A new linked pair from the pool (count 0, no server interface yet); null
// when storage is short.
ContextDispatch* new_context_pair(PCB* pcb, ContextKind kind);
// Gives both records back (a pair whose server interface could not be had).
void free_context_pair(PCB* pcb, ContextDispatch* dispatch);

}  // namespace txncontext
