// COM clients' calls into COBOL methods: an ACCOUNT instance of the fixture
// server made through its class object, its members called through the
// dispatch object with the client's arguments, by value and by reference,
// property gets and puts, exceptions the methods raise, and the refusals
// (names, counts, kinds of call). Every case ends with no live record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "objects/classroot/tests/played_program.h"
#include "objects/comserver/server_objects.h"
#include "objects/comserver/tests/fixture/fixture_server.h"
#include "platform/com/activation.h"
#include "platform/com/dispatch_call.h"

namespace comserver_testing {
namespace {

namespace com = platform::com;
using classroot_testing::PlayedProgram;

// The client's arguments of one call, in COM's order (the last first).
struct Arguments {
  std::vector<com::Variant> values = {};
  std::vector<int32_t> named = {};
  com::DispatchParameters parameters() {
    return {values.data(), named.empty() ? nullptr : named.data(), static_cast<uint32_t>(values.size()),
            static_cast<uint32_t>(named.size())};
  }
};
com::Variant word(int32_t value) {
  com::Variant v{};
  v.type = com::kVtI4;
  v.i4 = value;
  return v;
}
com::Variant by_reference(uint16_t type, void* to) {
  com::Variant v{};
  v.type = static_cast<uint16_t>(type | com::kVtByRef);
  v.pointer = to;
  return v;
}
// A variant of `type` holding the bytes of `value`.
template <typename Value>
com::Variant held_value(uint16_t type, Value value) {
  com::Variant v{};
  v.type = type;
  std::memcpy(v.bytes, &value, sizeof value);
  return v;
}
std::u16string text_of(com::Bstr text) { return text == nullptr ? u"" : std::u16string(text, com::bstr_length(text)); }

class MemberCallsTest : public classroot_testing::ClassrootTest {
 protected:
  // A new ACCOUNT instance as a client receives it.
  static com::Dispatch* new_account() {
    EXPECT_EQ(fixture_start(), 1);
    com::ClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(&kAccountClass, &com::kClassFactoryId, reinterpret_cast<void**>(&factory)), com::kOk);
    com::Dispatch* made = nullptr;
    EXPECT_EQ(factory->create_instance(nullptr, com::kDispatchId, reinterpret_cast<void**>(&made)), com::kOk);
    factory->release();
    return made;
  }
  struct Outcome {
    com::Result result;
    com::Variant value{};
    com::ExceptionInfo exception{};
    uint32_t argument_error = 0;
  };
  static Outcome call(com::Dispatch* object, int32_t member, uint16_t kind, Arguments arguments = {}) {
    Outcome outcome{};
    com::DispatchParameters parameters = arguments.parameters();
    outcome.result = object->invoke(member, com::kNullId, 0, kind, &parameters, &outcome.value, &outcome.exception,
                                    &outcome.argument_error);
    return outcome;
  }
  // The body's calls on a new ACCOUNT instance; the client's release of it
  // then leaves no live record.
  template <typename Body>
  void with_account(Body body) {
    as_program([&](PlayedProgram& program) {
      com::Dispatch* account = new_account();
      body(account);
      EXPECT_EQ(account->release(), 0u);
      EXPECT_EQ(comserver::live_records(program.area->pcb), 0u);
    });
  }
  static void forget(Outcome& outcome) {
    com::variant_clear(outcome.value);
    for (com::Bstr text : {outcome.exception.source, outcome.exception.description, outcome.exception.help_file}) {
      com::bstr_free(text);
    }
  }
};

TEST_F(MemberCallsTest, MethodsAndPropertiesTakeTheClientsValuesAndGiveTheirResults) {
  with_account([](com::Dispatch* account) {
    const uint16_t kMethodOrGet = com::kCallMethod | com::kCallPropertyGet;
    struct Step {
      const char* what;
      int32_t member;
      uint16_t kind;
      std::vector<com::Variant> values;
      std::vector<int32_t> named;
      int32_t balance;  // the result, or the balance read afterwards
    };
    const Step steps[] = {
        {"a method by value with its RETURNING item", kDeposit, com::kCallMethod, {word(30)}, {}, 30},
        {"again", kDeposit, kMethodOrGet, {word(12)}, {}, 42},
        {"a property get calls _GET_Balance", kBalance, com::kCallPropertyGet, {}, {}, 42},
        {"a method call falls back to the property get", kBalance, kMethodOrGet, {}, {}, 42},
        {"a property put calls _SET_Balance", kBalance, com::kCallPropertyPut, {word(7)}, {com::kPropertyPutArgument},
         7},
    };
    for (const Step& step : steps) {
      Outcome put = call(account, step.member, step.kind, Arguments{step.values, step.named});
      ASSERT_EQ(put.result, com::kOk) << step.what;
      Outcome got = step.kind == com::kCallPropertyPut ? call(account, kBalance, com::kCallPropertyGet) : put;
      EXPECT_EQ(got.value.type, com::kVtI4) << step.what;
      EXPECT_EQ(got.value.i4, step.balance) << step.what;
    }
  });
}

TEST_F(MemberCallsTest, ByReferenceArgumentsComeBackChanged) {
  with_account([](com::Dispatch* account) {
    int32_t first = 1, second = 2;
    // COM's order: SWAP's second parameter first.
    Outcome swapped = call(account, kSwap, com::kCallMethod,
                           Arguments{{by_reference(com::kVtI4, &second), by_reference(com::kVtI4, &first)}});
    EXPECT_EQ(swapped.result, com::kOk);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    com::Bstr owner = com::bstr_allocate(u"ALICE");
    ASSERT_EQ(call(account, kRename, com::kCallMethod, Arguments{{by_reference(com::kVtBstr, &owner)}}).result,
              com::kOk);
    EXPECT_EQ(text_of(owner), u"NOBODY");  // the old owner, without its trailing spaces
    com::bstr_free(owner);
    owner = com::bstr_allocate(u"BOB");
    ASSERT_EQ(call(account, kRename, com::kCallMethod, Arguments{{by_reference(com::kVtBstr, &owner)}}).result,
              com::kOk);
    EXPECT_EQ(text_of(owner), u"ALICE");
    com::bstr_free(owner);

    // A value the parameter cannot take: the argument's number, nothing called.
    com::Variant text{};
    text.type = com::kVtBstr;
    text.bstr = com::bstr_allocate(u"many");
    Outcome refused = call(account, kDeposit, com::kCallMethod, Arguments{{text}});
    EXPECT_EQ(refused.result, com::kTypeMismatch);
    EXPECT_EQ(refused.argument_error, 1u);
    com::variant_clear(text);
    EXPECT_EQ(call(account, kBalance, com::kCallPropertyGet).value.i4, 0);
  });
}

TEST_F(MemberCallsTest, CallsThatFindNoMethodOrTheWrongArguments) {
  with_account([](com::Dispatch* account) {
    struct Case {
      const char* what;
      int32_t member;
      uint16_t kind;
      std::vector<com::Variant> values;
      std::vector<int32_t> named;
      com::Result result;
    };
    const Case cases[] = {
        {"three parameters, two arguments", kTransfer, com::kCallMethod, {word(1), word(2)}, {},
         com::kBadParameterCount},
        {"a member without a method", kMissing, com::kCallMethod, {}, {}, com::kMemberNotFound},
        {"a name with no ANSI form", kNotAnsi, com::kCallMethod, {}, {}, com::kMemberNotFound},
        {"a DISPID the type does not describe", 99, com::kCallMethod, {}, {}, com::kMemberNotFound},
        {"a property get without its method", kDeposit, com::kCallPropertyGet, {}, {}, com::kMemberNotFound},
        {"a property put naming another argument", kBalance, com::kCallPropertyPut, {word(1)}, {0},
         com::kMemberNotFound},
        {"a property put without its named argument", kBalance, com::kCallPropertyPut, {word(1)}, {},
         com::kMemberNotFound},
        {"a property put by reference", kBalance, com::kCallPropertyPutReference, {word(1)},
         {com::kPropertyPutArgument}, com::kMemberNotFound},
        {"a method call with named arguments", kDeposit, com::kCallMethod, {word(1)}, {0}, com::kNoNamedArguments},
        {"a property get with named arguments", kBalance, com::kCallPropertyGet, {word(1)}, {0},
         com::kNoNamedArguments},
    };
    for (const Case& c : cases) {
      Outcome outcome = call(account, c.member, c.kind, Arguments{c.values, c.named});
      EXPECT_EQ(outcome.result, c.result) << c.what;
      EXPECT_EQ(outcome.value.type, com::kVtEmpty) << c.what;
    }
    // Arguments or names counted but not given.
    com::Variant one = word(1);
    struct Damaged {
      int32_t member;
      uint16_t kind;
      com::DispatchParameters parameters;
    };
    for (Damaged damaged : {Damaged{kDeposit, com::kCallMethod, {nullptr, nullptr, 1, 0}},
                            Damaged{kBalance, com::kCallPropertyPut, {&one, nullptr, 1, 1}}}) {
      EXPECT_EQ(account->invoke(damaged.member, com::kNullId, 0, damaged.kind, &damaged.parameters, nullptr, nullptr,
                                nullptr),
                com::kInvalidArgument);
    }
    EXPECT_EQ(call(account, kBalance, com::kCallPropertyGet).value.i4, 0);  // nothing was called
  });
}

TEST_F(MemberCallsTest, RaisedExceptionsBecomeTheClientsExceptionInformation) {
  with_account([](com::Dispatch* account) {
    Outcome ole = call(account, kFailOle, com::kCallMethod);
    EXPECT_EQ(ole.result, com::kException);
    EXPECT_EQ(ole.exception.code, 5);
    EXPECT_EQ(text_of(ole.exception.description), u"NO FUNDS");
    EXPECT_EQ(text_of(ole.exception.source), u"ACCOUNT");
    EXPECT_EQ(ole.exception.help_file, nullptr);
    EXPECT_EQ(ole.exception.help_context, 77u);
    forget(ole);

    Outcome other = call(account, kFailSelf, com::kCallMethod);
    EXPECT_EQ(other.result, com::kException);
    EXPECT_EQ(other.exception.code, 1001);
    EXPECT_EQ(text_of(other.exception.description), u"ＣＯＭ例外オブジェクト以外の例外が発生しました．クラス名＝ACCOUNT");
    forget(other);

    // Without exception information the client learns only that it failed.
    com::DispatchParameters none{};
    EXPECT_EQ(account->invoke(kFailOle, com::kNullId, 0, com::kCallMethod, &none, nullptr, nullptr, nullptr),
              com::kException);
  });
}

// A client calls from a thread of its own (the classes are registered for
// both threading models): the method runs there, in a COBOL frame of that
// thread's run unit.
TEST_F(MemberCallsTest, AClientsOwnThreadCallsTheMethod) {
  with_account([](com::Dispatch* account) {
    Outcome deposit{};
    std::thread client([&] { deposit = call(account, kDeposit, com::kCallMethod, Arguments{{word(3)}}); });
    client.join();
    EXPECT_EQ(deposit.result, com::kOk);
    EXPECT_EQ(deposit.value.i4, 3);
    EXPECT_EQ(call(account, kBalance, com::kCallPropertyGet).value.i4, 3);
  });
}

// A by-reference argument that cannot take what the method left in it is
// refused with its number even when the method also raised an exception;
// that exception goes with the call: the object loses the reference it
// held, and the next call reports nothing of it.
TEST_F(MemberCallsTest, AnExceptionDoesNotOutliveACallWhoseWriteBackFailed) {
  with_account([](com::Dispatch* account) {
    OBJECT_HEADER* object = comserver::fields_of(account).object.header;
    int32_t count = object->count;
    int16_t small = 1;
    Outcome refused = call(account, kOverdraw, com::kCallMethod, Arguments{{by_reference(com::kVtI2, &small)}});
    EXPECT_EQ(refused.result, com::kTypeMismatch);
    EXPECT_EQ(refused.argument_error, 1u);
    EXPECT_EQ(small, 1);
    EXPECT_EQ(object->count, count);
    Outcome next = call(account, kDeposit, com::kCallMethod, Arguments{{word(3)}});
    EXPECT_EQ(next.result, com::kOk);
    EXPECT_EQ(next.value.i4, 3);
    forget(next);
  });
}

// An untyped object reference cannot be handed to COM; the reference the
// method returned is given back all the same.
TEST_F(MemberCallsTest, AnUntypedObjectReturnedIsUnexpectedAndNotKept) {
  with_account([](com::Dispatch* account) {
    OBJECT_HEADER* object = comserver::fields_of(account).object.header;
    int32_t count = object->count;
    Outcome made = call(account, kMakePeer, com::kCallMethod);
    EXPECT_EQ(made.result, com::kUnexpected);
    EXPECT_EQ(made.value.type, com::kVtEmpty);
    EXPECT_EQ(object->count, count);
    // Without a result nothing is returned, and the call succeeds.
    com::DispatchParameters none{};
    EXPECT_EQ(account->invoke(kMakePeer, com::kNullId, 0, com::kCallMethod, &none, nullptr, nullptr, nullptr),
              com::kOk);
    EXPECT_EQ(object->count, count);
  });
}

// An object reference the method returns reaches the client as a COM object
// of its own that holds one reference on the COBOL object: the call keeps
// none, the client's release gives that one back, and the instance is
// finalised once, at the last release of all.
TEST_F(MemberCallsTest, AnObjectReturnedHoldsItsOwnReference) {
  as_program([](PlayedProgram& program) {
    com::Dispatch* account = new_account();
    OBJECT_HEADER* object = comserver::fields_of(account).object.header;
    int32_t count = object->count, finalised = account_finalizations();
    Outcome twin = call(account, kTwin, com::kCallMethod);
    ASSERT_EQ(twin.result, com::kOk);
    ASSERT_EQ(twin.value.type, com::kVtDispatch);
    ASSERT_NE(twin.value.pointer, nullptr);
    EXPECT_NE(twin.value.pointer, static_cast<com::Unknown*>(account));
    EXPECT_EQ(comserver::fields_of(static_cast<com::Unknown*>(twin.value.pointer)).object.header, object);
    EXPECT_EQ(object->count, count + 1);
    com::variant_clear(twin.value);
    EXPECT_EQ(object->count, count);
    EXPECT_EQ(account_finalizations(), finalised);
    EXPECT_EQ(account->release(), 0u);
    EXPECT_EQ(account_finalizations(), finalised + 1);
    EXPECT_EQ(comserver::live_records(program.area->pcb), 0u);
  });
}

// An object that aggregates an ACCOUNT: it hands out the inner dispatch
// object as its own IDispatch and keeps the inner object's identity.
class Aggregator final : public com::Unknown {
 public:
  com::Result query_interface(const com::Guid& id, com::Unknown** out) override {
    if (com::same_guid(id, com::kDispatchId)) return inner->query_interface(id, out);
    *out = nullptr;
    if (!com::same_guid(id, com::kUnknownId)) return com::kNoInterface;
    add_ref();
    *out = this;
    return com::kOk;
  }
  uint32_t add_ref() override { return ++count; }
  uint32_t release() override { return --count; }
  com::Unknown* inner = nullptr;
  uint32_t count = 1;
};

TEST_F(MemberCallsTest, AnAggregatedInstanceIsCalledThroughItsAggregator) {
  as_program([](PlayedProgram& program) {
    ASSERT_EQ(fixture_start(), 1);
    com::ClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(&kAccountClass, &com::kClassFactoryId, reinterpret_cast<void**>(&factory)), com::kOk);
    Aggregator aggregator;
    ASSERT_EQ(factory->create_instance(&aggregator, com::kUnknownId, reinterpret_cast<void**>(&aggregator.inner)),
              com::kOk);
    factory->release();
    com::Unknown* found = nullptr;
    ASSERT_EQ(aggregator.query_interface(com::kDispatchId, &found), com::kOk);
    auto* account = static_cast<com::Dispatch*>(found);
    EXPECT_EQ(aggregator.count, 2u);  // the dispatch object counts on its aggregator
    com::Unknown* identity = nullptr;
    ASSERT_EQ(account->query_interface(com::kUnknownId, &identity), com::kOk);
    EXPECT_EQ(identity, &aggregator);
    identity->release();
    Outcome deposit = call(account, kDeposit, com::kCallMethod, Arguments{{word(9)}});
    EXPECT_EQ(deposit.result, com::kOk);
    EXPECT_EQ(deposit.value.i4, 9);
    account->release();
    EXPECT_EQ(aggregator.count, 1u);
    EXPECT_EQ(aggregator.inner->release(), 0u);
    EXPECT_EQ(comserver::live_records(program.area->pcb), 0u);
  });
}

}  // namespace
}  // namespace comserver_testing

namespace comserver_testing {
namespace {

// By-reference arguments of the types a client passes to a COBOL binary
// item: SWAP's first parameter takes the argument's value and gives back
// the second's in the argument's own type (written where the reference
// points, the old text freed). A reference the item cannot take, or one
// that points nowhere, is refused with the argument's number and nothing
// is called.
// A client's dates and small or unsigned integers reach a COBOL method as
// their values (a date as its days); one its item cannot hold fails.
TEST_F(MemberCallsTest, DatesAndSmallOrUnsignedIntegersAsArguments) {
  with_account([](com::Dispatch* account) {
    struct Case {
      const char* what;
      com::Variant value;
      com::Result result;
      int32_t balance;
    } cases[] = {
        {"i1", held_value(com::kVtI1, int8_t{-3}), com::kOk, -3},
        {"ui1", held_value(com::kVtUi1, uint8_t{200}), com::kOk, 197},
        {"ui2", held_value(com::kVtUi2, uint16_t{60000}), com::kOk, 60197},
        {"ui4", held_value(com::kVtUi4, uint32_t{100000}), com::kOk, 160197},
        {"int", held_value(com::kVtInt, int32_t{-197}), com::kOk, 160000},
        {"uint", held_value(com::kVtUint, uint32_t{1}), com::kOk, 160001},
        {"a date of 2024-02-29 12:00, rounded to its day", held_value(com::kVtDate, 45351.5), com::kOk, 205353},
        {"ui4 beyond S9(9)", held_value(com::kVtUi4, uint32_t{4000000000u}), com::kTypeMismatch, 205353},
    };
    for (Case& c : cases) {
      Outcome deposited = call(account, kDeposit, com::kCallMethod, Arguments{{c.value}});
      EXPECT_EQ(deposited.result, c.result) << c.what;
      Outcome balance = call(account, kBalance, com::kCallPropertyGet);
      EXPECT_EQ(balance.value.i4, c.balance) << c.what;
    }
  });
}

TEST_F(MemberCallsTest, ByReferenceArgumentsOfEachType) {
  with_account([](com::Dispatch* account) {
    com::Variant five_decimal{};
    com::Decimal five{};
    five.low = 5;
    com::set_decimal(five_decimal, five);
    enum class Points { kValue, kVariant, kWhole, kNowhere };
    struct Case {
      const char* what;
      com::Variant held;  // what the reference points at, with its type
      Points points = Points::kValue;
      com::Result result = com::kOk;
      int32_t taken = 5;  // SWAP's first parameter received
      int32_t given = 7;  // the argument afterwards, as a word
    };
    Case cases[] = {
        {"i2", held_value(com::kVtI2, int16_t{5})},
        {"r4", held_value(com::kVtR4, 5.0f)},
        {"r8", held_value(com::kVtR8, 5.0)},
        {"currency", held_value(com::kVtCy, int64_t{50000})},
        {"i8", held_value(com::kVtI8, int64_t{5})},
        {"i1", held_value(com::kVtI1, int8_t{5})},
        {"ui1", held_value(com::kVtUi1, uint8_t{5})},
        {"ui2", held_value(com::kVtUi2, uint16_t{5})},
        {"ui4", held_value(com::kVtUi4, uint32_t{5})},
        {"int", held_value(com::kVtInt, int32_t{5})},
        {"uint", held_value(com::kVtUint, uint32_t{5})},
        {"a date: its days", held_value(com::kVtDate, 5.0)},
        {"text", held_value(com::kVtBstr, com::bstr_allocate(u"5"))},
        {"Boolean: true is -1, and 7 comes back true", held_value(com::kVtBool, int16_t{-1}), Points::kValue,
         com::kOk, -1, -1},
        {"decimal", five_decimal, Points::kWhole},
        {"variant", held_value(com::kVtI4, int32_t{5}), Points::kVariant},
        {"an object", held_value(com::kVtDispatch, static_cast<void*>(nullptr)), Points::kValue, com::kTypeMismatch,
         0, 0},
        {"a reference to nothing", held_value(com::kVtI4, int32_t{0}), Points::kNowhere, com::kTypeMismatch, 0, 0},
    };
    for (Case& c : cases) {
      int32_t second = 7;
      void* to = c.points == Points::kValue ? static_cast<void*>(c.held.bytes)
                 : c.points == Points::kNowhere ? nullptr
                                                : static_cast<void*>(&c.held);
      uint16_t type = c.points == Points::kVariant ? uint16_t{com::kVtVariant} : c.held.type;
      Outcome swapped = call(account, kSwap, com::kCallMethod,
                             Arguments{{by_reference(com::kVtI4, &second), by_reference(type, to)}});
      EXPECT_EQ(swapped.result, c.result) << c.what;
      if (c.result == com::kOk) {
        EXPECT_EQ(second, c.taken) << c.what;
        com::Variant given{};
        ASSERT_EQ(com::change_type(given, c.held, 0, com::kVtI4), com::kOk) << c.what;
        EXPECT_EQ(given.i4, c.given) << c.what;
      } else {
        EXPECT_EQ(swapped.argument_error, 1u) << c.what;
        EXPECT_EQ(second, 7) << c.what;
      }
      com::variant_clear(c.held);
    }
  });
}

}  // namespace
}  // namespace comserver_testing
