// The transaction server's contexts through the COM server support's
// requests 16 and 20, with the stand-in transaction server inside or
// outside a component. Every case ends with no live record and no live
// server context.
#include <gtest/gtest.h>

#include <string>

#include "objects/comserver/server_requests.h"
#include "outside/txnserver/transaction_server.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/safe_array.h"
#include "runtime/core/tests/run_unit_test.h"

namespace {

namespace com = platform::com;

// Each case starts outside a component with an empty call log, as TearDown resets both; a case
// that needs a context sets the component state first.
class ContextObjectsTest : public core_testing::RunUnitTest {
 protected:
  // The leak counts are read before the process end request, while the state the case left still
  // stands. The base class comes last because the steps before it use pcb_.
  void TearDown() override {
    EXPECT_EQ(comserver::live_records(pcb_), 0u);
    EXPECT_EQ(txnserver_live_contexts(), 0);
    QTR9MVTB(pcb_, comserver::MVTB_PROCESS_END, nullptr);
    txnserver_set_inside_component(false, false);
    txnserver_clear_calls();
    RunUnitTest::TearDown();
  }
  // The caller owns the one reference that comes with the object and must release it, or the live
  // record check in TearDown fails.
  com::Dispatch* object_context() {
    comserver::CONTEXT_OBJECT_REQUEST request{};
    EXPECT_EQ(QTR9MVTB(pcb_, comserver::MVTB_OBJECT_CONTEXT, &request), 0);
    return static_cast<com::Dispatch*>(request.object);
  }
  // Goes the way of a late-bound caller, name to DISPID to invoke. A failed lookup is returned as
  // it is, so a result such as kMemberNotFound can only come from invoke.
  static com::Result call(com::Dispatch* context, const char16_t* name, uint16_t kind, com::Variant* result,
                          std::initializer_list<com::Variant> arguments = {}, uint32_t* argument_error = nullptr) {
    int32_t id = 0;
    com::Result found = context->ids_of_names(com::kNullId, &name, 1, com::kUserDefaultLocale, &id);
    if (com::failed(found)) return found;
    std::vector<com::Variant> given(arguments);
    com::DispatchParameters parameters{given.data(), nullptr, static_cast<uint32_t>(given.size()), 0};
    return context->invoke(id, com::kNullId, com::kUserDefaultLocale, kind, &parameters, result, nullptr,
                           argument_error);
  }
};

TEST_F(ContextObjectsTest, OutsideAComponentTheFailureIsReportedAndNothingIsKept) {
  for (int i = 0; i < 200; ++i) {
    comserver::CONTEXT_OBJECT_REQUEST request{};
    ASSERT_EQ(QTR9MVTB(pcb_, comserver::MVTB_OBJECT_CONTEXT, &request), comserver::kComCallFailed);
    EXPECT_EQ(request.result, txnserver::kNotInComponent);
    EXPECT_EQ(request.object, nullptr);
  }
  // Each failed round takes two records, 400 over the loop; a pool still at one block is the sign
  // that they are used again.
  EXPECT_EQ(comserver::pool_blocks(pcb_), 1u);
  // The transaction context's class is not registered here.
  comserver::CONTEXT_OBJECT_REQUEST request{};
  // The activation error reaches the caller through the request's result field, while the return
  // code only says that a COM call failed.
  ASSERT_EQ(QTR9MVTB(pcb_, comserver::MVTB_TRANSACTION_CONTEXT, &request), comserver::kComCallFailed);
  EXPECT_EQ(request.result, com::kClassNotRegistered);
}

TEST_F(ContextObjectsTest, MembersAreFoundWithoutRegardToCaseAndCalledAsMethodsOnly) {
  txnserver_set_inside_component(true, true);
  com::Dispatch* context = object_context();
  com::Variant result{};
  EXPECT_EQ(call(context, u"setcomplete", com::kCallMethod, &result), com::kOk);
  EXPECT_EQ(result.type, com::kVtEmpty);
  // The name is found, but invoke refuses the call kind before the server is reached, so the log
  // below holds IsInTransaction once, from the method call after this one.
  EXPECT_EQ(call(context, u"IsInTransaction", com::kCallPropertyGet, &result), com::kMemberNotFound);
  ASSERT_EQ(call(context, u"ISINTRANSACTION", com::kCallMethod, &result), com::kOk);
  EXPECT_EQ(result.type, com::kVtBool);
  EXPECT_EQ(result.boolean, com::kVariantTrue);
  EXPECT_EQ(txnserver_calls(), std::string("SetComplete();IsInTransaction();"));

  struct Case {
    const char* what;
    const char16_t* name;
    std::vector<com::Variant> arguments;
    com::Result result;
    // 0 means that invoke left the caller's variable alone; only the argument that cannot become
    // text sets it.
    uint32_t argument_error;
  };
  // A number converts to text, so 5 is accepted as a role and reaches the server as "5", seen in
  // the log as IsCallerInRole(5).
  com::Variant number{};
  number.type = com::kVtI4;
  number.i4 = 5;
  // An object variant without a pointer has no text form, which makes the conversion fail with
  // kTypeMismatch.
  com::Variant object{};
  object.type = com::kVtDispatch;
  const Case cases[] = {
      {"an unknown name", u"SetCompleted", {}, com::kUnknownName, 0},
      {"too many arguments", u"SetAbort", {number}, com::kBadParameterCount, 0},
      {"too few", u"IsCallerInRole", {}, com::kBadParameterCount, 0},
      {"a role that is no text", u"IsCallerInRole", {object}, com::kTypeMismatch, 1},
      {"a number as the role", u"IsCallerInRole", {number}, com::kOk, 0},
      {"a ProgID that is not registered", u"CreateInstance", {com::Variant{}}, com::kInvalidClassString, 0},
  };
  for (const Case& c : cases) {
    uint32_t argument_error = 0;
    std::vector<com::Variant> given = c.arguments;
    com::DispatchParameters parameters{given.data(), nullptr, static_cast<uint32_t>(given.size()), 0};
    int32_t id = 0;
    com::Result outcome = context->ids_of_names(com::kNullId, &c.name, 1, 0, &id);
    // The same result variable serves all rounds, which works because invoke clears it before a
    // member runs.
    if (!com::failed(outcome)) outcome = context->invoke(id, com::kNullId, 0, com::kCallMethod, &parameters, &result,
                                                         nullptr, &argument_error);
    EXPECT_EQ(outcome, c.result) << c.what;
    EXPECT_EQ(argument_error, c.argument_error) << c.what;
  }
  // 9 is one past the last of the eight members. The range check comes before the parameters are
  // read, so the null block does not matter.
  EXPECT_EQ(context->invoke(9, com::kNullId, 0, com::kCallMethod, nullptr, nullptr, nullptr, nullptr),
            com::kMemberNotFound);
  // A block that counts an argument it does not give reaches no member.
  int32_t role = 0;
  const char16_t* role_name = u"IsCallerInRole";
  ASSERT_EQ(context->ids_of_names(com::kNullId, &role_name, 1, 0, &role), com::kOk);
  // The count of 1 is what IsCallerInRole expects, so the count check alone would let this
  // through; the missing argument array has to be caught before it.
  com::DispatchParameters counted{nullptr, nullptr, 1, 0};
  EXPECT_EQ(context->invoke(role, com::kNullId, 0, com::kCallMethod, &counted, &result, nullptr, nullptr),
            com::kInvalidArgument);
  // Of all the calls since the first log check, only the role given as a number adds an entry.
  EXPECT_EQ(txnserver_calls(), std::string("SetComplete();IsInTransaction();IsCallerInRole(5);"))
      << "no call reached the server";
  EXPECT_EQ(context->type_info_count(), 0u);
  EXPECT_EQ(context->release(), 0u);
}

// The failed request gives back its own pair only; the earlier context keeps its server interface
// and still takes calls after the component state has changed.
TEST_F(ContextObjectsTest, AContextOutlivesALaterFailedRequest) {
  txnserver_set_inside_component(true, false);
  com::Dispatch* context = object_context();
  txnserver_set_inside_component(false, false);
  comserver::CONTEXT_OBJECT_REQUEST request{};
  EXPECT_EQ(QTR9MVTB(pcb_, comserver::MVTB_OBJECT_CONTEXT, &request), comserver::kComCallFailed);
  com::Variant result{};
  EXPECT_EQ(call(context, u"EnableCommit", com::kCallMethod, &result), com::kOk);
  EXPECT_EQ(txnserver_calls(), std::string("EnableCommit();"));
  com::Unknown* identity = nullptr;
  ASSERT_EQ(context->query_interface(com::kUnknownId, &identity), com::kOk);
  // Asking the dispatch object for IUnknown raised the shared count from 1 to 2, so this release
  // leaves 1 and the one on the context below ends the pair with 0.
  EXPECT_EQ(identity->release(), 1u);
  EXPECT_EQ(context->release(), 0u);
}

}  // namespace
