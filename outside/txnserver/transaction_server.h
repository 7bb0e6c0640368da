// The transaction server's object context as components reach it
// (GetObjectContext), and the stand-in's controls: whether the caller runs
// inside a component, what IsInTransaction and the others answer, and the
// record of the calls made on the context ("SetComplete();" ...).
#pragma once

#include <cstdint>

#include "platform/com/com_objects.h"

namespace txnserver {

class ObjectContext : public platform::com::Unknown {
 public:
  virtual platform::com::Result create_instance(const platform::com::Guid& class_id, const platform::com::Guid& id,
                                                void** out) = 0;
  virtual platform::com::Result set_complete() = 0;
  virtual platform::com::Result set_abort() = 0;
  virtual platform::com::Result enable_commit() = 0;
  virtual platform::com::Result disable_commit() = 0;
  virtual bool is_in_transaction() = 0;
  virtual bool is_security_enabled() = 0;
  virtual platform::com::Result is_caller_in_role(const char16_t* role, bool* in_role) = 0;

 protected:
  ~ObjectContext() = default;
};

// A transaction of its own (the transaction context class).
class TransactionContext : public platform::com::Unknown {
 public:
  virtual platform::com::Result create_instance(const platform::com::Guid& class_id, const platform::com::Guid& id,
                                                void** out) = 0;
  virtual platform::com::Result commit() = 0;
  virtual platform::com::Result abort() = 0;

 protected:
  ~TransactionContext() = default;
};

// {5CB66670-D3D4-11CF-ACAB-00A024A55AEF} and its interface
// {7999FC22-D3C6-11CF-ACAB-00A024A55AEF}.
inline constexpr platform::com::Guid kTransactionContextClass = {
    {0x70, 0x66, 0xB6, 0x5C, 0xD4, 0xD3, 0xCF, 0x11, 0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};
inline constexpr platform::com::Guid kTransactionContextId = {
    {0x22, 0xFC, 0x99, 0x79, 0xC6, 0xD3, 0xCF, 0x11, 0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};

// What GetObjectContext answers outside a component.
inline constexpr platform::com::Result kNotInComponent = 0x8004E004u;

}  // namespace txnserver

#define TXNSERVER_API extern "C" __attribute__((visibility("default")))

TXNSERVER_API platform::com::Result GetObjectContext(txnserver::ObjectContext** out);
// The stand-in's controls.
TXNSERVER_API void txnserver_set_inside_component(bool inside, bool in_transaction);
TXNSERVER_API const char* txnserver_calls(void);
TXNSERVER_API void txnserver_clear_calls(void);
TXNSERVER_API int32_t txnserver_live_contexts(void);
