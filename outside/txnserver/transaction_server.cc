// The stand-in of the transaction server's library: an object context for
// callers the test has put inside a component, recording each call.
#include "outside/txnserver/transaction_server.h"

#include <atomic>
#include <string>

#include "outside/call_record.h"
#include "platform/com/activation.h"

namespace {

namespace com = platform::com;

outside::CallRecord calls;
std::atomic<bool> inside{false};
std::atomic<bool> transaction{false};
std::atomic<int32_t> live{0};

std::string narrow(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

class Context final : public txnserver::ObjectContext {
 public:
  Context() { ++live; }
  com::Result query_interface(const com::Guid& id, com::Unknown** out) override {
    *out = nullptr;
    if (!com::same_guid(id, com::kUnknownId)) return com::kNoInterface;
    add_ref();
    *out = this;
    return com::kOk;
  }
  uint32_t add_ref() override { return ++count_; }
  uint32_t release() override {
    uint32_t left = --count_;
    if (left == 0) {
      --live;
      delete this;
    }
    return left;
  }
  com::Result create_instance(const com::Guid& class_id, const com::Guid& id, void** out) override {
    calls.add("CreateInstance(%s);", com::guid_text(class_id).c_str());
    return com::create_instance(class_id, nullptr, com::kInprocServer, id, out);
  }
  com::Result set_complete() override { return record("SetComplete();"); }
  com::Result set_abort() override { return record("SetAbort();"); }
  com::Result enable_commit() override { return record("EnableCommit();"); }
  com::Result disable_commit() override { return record("DisableCommit();"); }
  bool is_in_transaction() override {
    record("IsInTransaction();");
    return transaction;
  }
  bool is_security_enabled() override {
    record("IsSecurityEnabled();");
    return false;
  }
  com::Result is_caller_in_role(const char16_t* role, bool* in_role) override {
    calls.add("IsCallerInRole(%s);", narrow(role).c_str());
    *in_role = narrow(role) == "MANAGER";
    return com::kOk;
  }

 private:
  ~Context() = default;
  com::Result record(const char* line) {
    calls.add("%s", line);
    return com::kOk;
  }
  std::atomic<uint32_t> count_{1};
};

}  // namespace

TXNSERVER_API com::Result GetObjectContext(txnserver::ObjectContext** out) {
  *out = nullptr;
  if (!inside) return txnserver::kNotInComponent;
  *out = new Context;
  return com::kOk;
}

TXNSERVER_API void txnserver_set_inside_component(bool in_component, bool in_transaction) {
  inside = in_component;
  transaction = in_transaction;
}
TXNSERVER_API const char* txnserver_calls(void) { return calls.text(); }
TXNSERVER_API void txnserver_clear_calls(void) { calls.clear(); }
TXNSERVER_API int32_t txnserver_live_contexts(void) { return live; }
