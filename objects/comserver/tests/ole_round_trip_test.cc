// A COBOL program drives the fixture server's ACCOUNT through the *OLE
// class, as a COM client on the same machine would: CREATE-OBJECT of its
// ProgID from the settings store, methods by reference, a property read
// (the method _GET_Balance), the failures of COBOL methods arriving at the
// program's declarative as *OLE-EXCEPTION objects with the values the
// server reported, and the instance finalised at the program's last
// reference.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "objects/automation/automation.h"
#include "objects/automation/ole_exception_data.h"
#include "objects/automation/ole_requests.h"
#include "objects/comserver/server_objects.h"
#include "objects/comserver/tests/fixture/fixture_server.h"
#include "objects/units/unit_statements.h"
#include "objects/units/unit_tables.h"
#include "testing/object_program.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace comserver_testing {
namespace {

using automation::ITEM_ATTRIBUTE;

// The static keeps one pool at one address for the whole run: class names travel as offsets into
// these bytes, so the item descriptors, the handler table and the program have to share the same
// pool.
const std::vector<uint8_t>& name_pool() {
  static const std::vector<uint8_t> pool = object_units::name_pool({"*OLE", automation::kOleExceptionClassName});
  return pool;
}
uint32_t pool_offset(std::string_view name) { return object_units::pool_offset(name_pool(), name, "the program"); }

struct Item {
  ITEM_ATTRIBUTE attribute{};
  void* data = nullptr;
};
// The braces zero the attribute, so whatever a caller does not set stays 0. The data pointer is
// borrowed: the variable behind it must still exist when the call runs.
Item item(uint8_t code, uint32_t length, void* data) {
  Item made{{}, data};
  made.attribute.block_length = sizeof(ITEM_ATTRIBUTE);
  made.attribute.code = code;
  made.attribute.length = length;
  return made;
}
// Takes a reference because the called method writes through it; SWAP returns its results in the
// caller's own variables this way.
Item word_item(int32_t& value) {
  Item made = item(automation::ITEM_CODE_NATIVE_BINARY, 4, &value);
  made.attribute.sign_flags = automation::ITEM_SIGNED;
  made.attribute.digits = 9;
  return made;
}
// The class name is stored as a pool offset, which means something only to a program started with
// name_pool().
Item ole_item(OBJECT_REFERENCE& reference) {
  Item made = item(automation::ITEM_CODE_OBJECT_REFERENCE, 8, &reference);
  made.attribute.flags = automation::ITEM_TYPED_OBJECT;
  made.attribute.class_name_offset = pool_offset("*OLE");
  return made;
}

// INVOKE object-or-class name USING items [RETURNING item] as compiled code
// hands it to the *OLE class.
struct OleInvoke {
  // Lays out the call as two blocks: the list holds the head and then the attributes, and the
  // words hold the addresses. DEPOSIT with one USING item and a RETURNING item gives a count of 1,
  // two attributes and four words: method, list, &balance, &amount. The words point at this
  // object's own members, so it must run where it was constructed.
  OleInvoke(std::string method_name, std::vector<Item> usings, std::optional<Item> returning, OBJECT_HEADER* target)
      : name(std::move(method_name)) {
    // The count covers the USING items alone; the flag announces the extra attribute of the
    // RETURNING item at the end of the list.
    automation::ARGUMENT_LIST head{0, static_cast<uint32_t>(usings.size()),
                                   returning ? automation::OLE_RETURNING_GIVEN : uint8_t{0}, {}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
    list.assign(bytes, bytes + sizeof head);
    words = {&method, nullptr, returning ? returning->data : nullptr};
    // The RETURNING item joins after the count is taken. Its attribute comes last in the list,
    // while its data address already sits in the third word.
    if (returning) usings.push_back(*returning);
    for (size_t i = 0; i < usings.size(); ++i) {
      bytes = reinterpret_cast<const uint8_t*>(&usings[i].attribute);
      list.insert(list.end(), bytes, bytes + sizeof(ITEM_ATTRIBUTE));
      // Skips the last item when there is a RETURNING item, as its address would otherwise be
      // passed a second time as an argument.
      if (!returning || i + 1 < usings.size()) words.push_back(usings[i].data);
    }
    // Filled in after the last insert, because a growing vector may move its bytes.
    words[1] = list.data();
    method.name = name.data();
    method.name_length = static_cast<uint32_t>(name.size());
    method.target = target;
  }
  intptr_t run(PROGRAM_CONTROL_AREA* area, int32_t code = automation::OLE_CODE_INSTANCE) {
    return QTR9OLE0(reinterpret_cast<intptr_t>(area), code, reinterpret_cast<intptr_t>(words.data()), 0, 0, 0, 0, 0);
  }
  std::string name;
  METHOD_DESCRIPTOR method{};
  std::vector<uint8_t> list;
  std::vector<void*> words;
};

TEST(OleRoundTripTest, ACobolProgramDrivesTheServersClassThroughOle) {
  testing_support::TempDir folder;
  // Must be set before registration, so that the server's entries land in the temporary folder.
  // The folder is declared first and therefore outlives the setting.
  testing_support::ScopedEnv store("COBPLAT_REGISTRY_MACHINE", folder.file("machine").c_str());
  ASSERT_EQ(DllRegisterServer(), platform::com::kOk);
  const std::vector<uint8_t> declaratives =
      object_units::handler_table({automation::kOleExceptionClassName}, name_pool(), "the program");
  testing_support::call_object_program(
      "OLETRIP", name_pool().data(), declaratives.data(),
      [](testing_support::ProgramContext& context, EXCEPTION_HANDLER_RECORD& record) {
        PROGRAM_CONTROL_AREA* area = context.area;
        object_units::UnitState program{area, &record};
        ASSERT_EQ(fixture_start(), 1);  // the library's start, inside the run unit
        OBJECT_REFERENCE account{};
        std::string prog_id = "Fixture.Account", owner;
        // 15 is the exact length of "Fixture.Account"; the item carries a length and no
        // terminator. The target is null because no instance exists yet, which is also why the
        // call runs with the class code.
        OleInvoke create("CREATE-OBJECT", {item(automation::ITEM_CODE_ALPHANUMERIC, 15, prog_id.data())},
                         ole_item(account), nullptr);
        ASSERT_EQ(create.run(area, automation::OLE_CODE_CLASS), 0);
        ASSERT_NE(account.header, nullptr);
        EXPECT_EQ(record.state, 0);

        int32_t amount = 40, balance = 0;
        OleInvoke deposit("DEPOSIT", {word_item(amount)}, word_item(balance), account.header);
        EXPECT_EQ(deposit.run(area), 0);
        EXPECT_EQ(balance, 40);
        int32_t first = 1, second = 2;
        // Without a RETURNING item the third word stays null, and the results come back through
        // the two USING addresses.
        OleInvoke swap("SWAP", {word_item(first), word_item(second)}, std::nullopt, account.header);
        EXPECT_EQ(swap.run(area), 0);
        EXPECT_EQ(first, 2);
        EXPECT_EQ(second, 1);
        // Cleared so that the 40 expected below can come only from the property read and not from
        // the DEPOSIT before it.
        balance = 0;
        OleInvoke read("GET-Balance", {}, word_item(balance), account.header);
        EXPECT_EQ(read.run(area), 0);
        EXPECT_EQ(balance, 40);
        EXPECT_EQ(record.state, 0);

        // Padded to the item's 8 characters: the method overwrites this buffer in place, and its
        // answer has the same length.
        owner = "ALICE   ";
        OleInvoke rename("RENAME", {item(automation::ITEM_CODE_ALPHANUMERIC, 8, owner.data())}, std::nullopt,
                         account.header);
        EXPECT_EQ(rename.run(area), 0);
        EXPECT_EQ(owner, "NOBODY  ");
        EXPECT_EQ(record.state, 0);

        // Each failing call reaches the declarative with its *OLE-EXCEPTION:
        // a method's exception report (error type '0', the report's values),
        // or a plain result (error type '1').
        constexpr uint32_t kReported = 0;
        struct Failure {
          const char* what;
          OleInvoke call;
          uint32_t result;
          uint16_t code;
          std::u16string description;
        };
        int32_t a = 1, b = 2, unused = 0;
        OBJECT_REFERENCE peer{};
        // The initialisers construct the calls directly in the array, so the addresses they keep
        // of their own members stay valid.
        Failure failures[] = {
            {"an *OLE-EXCEPTION raised with WCODE 5", OleInvoke("FAILOLE", {}, std::nullopt, account.header),
             kReported, 5, u"NO FUNDS"},
            {"another class raised", OleInvoke("FAILSELF", {}, std::nullopt, account.header),
             kReported, 1001, u"ＣＯＭ例外オブジェクト以外の例外が発生しました．クラス名＝ACCOUNT"},
            {"an untyped object returned", OleInvoke("MAKEPEER", {}, ole_item(peer), account.header),
             platform::com::kUnexpected, 0, u""},
            {"three parameters, two arguments",
             OleInvoke("TRANSFER", {word_item(a), word_item(b)}, std::nullopt, account.header),
             platform::com::kBadParameterCount, 0, u""},
            {"a method with no COBOL method", OleInvoke("MISSING", {}, word_item(unused), account.header),
             platform::com::kMemberNotFound, 0, u""},
        };
        for (Failure& failure : failures) {
          // A failing method still returns 0 here; the failure shows up as the pending exception.
          EXPECT_EQ(failure.call.run(area), 0) << failure.what;
          OBJECT_REFERENCE raised = object_units::pending_exception(program);
          ASSERT_NE(raised.header, nullptr) << failure.what;
          // The exception's values start OBJECT_DATA_HEAD bytes into the object's data, so the
          // head has to be skipped before the cast.
          const auto& data = *reinterpret_cast<const automation::OLE_EXCEPTION_DATA*>(
              reinterpret_cast<const char*>(raised.header->data) + OBJECT_DATA_HEAD);
          EXPECT_EQ(data.error_type, failure.result == kReported ? '0' : '1') << failure.what;
          EXPECT_EQ(data.result, failure.result) << failure.what;
          EXPECT_EQ(data.code, failure.code) << failure.what;
          // A null description counts as empty, so the rows with a plain result can expect u"".
          EXPECT_EQ(data.description == nullptr ? u"" : std::u16string(data.description), failure.description)
              << failure.what;
          // Code 5 picks out the FAILOLE row, the one whose help context is checked.
          if (failure.code == 5) {
            EXPECT_EQ(data.help_context, 77u);
          }
          // Ends this row's exception before the next call raises its own.
          object_units::end_declarative(program);
        }
        // MAKEPEER was given this item to return into; its failure must leave the reference null.
        EXPECT_EQ(peer.header, nullptr);

        // The last Release of the client's object finalises the instance, once.
        int32_t finalised = account_finalizations();
        object_units::set_null(program, account);
        EXPECT_EQ(account_finalizations(), finalised + 1);
        EXPECT_EQ(comserver::live_records(area->pcb), 0u);
      });
  // Runs while the store setting still points at the temporary folder, so it removes the entries
  // made there.
  EXPECT_EQ(DllUnregisterServer(), platform::com::kOk);
}

}  // namespace
}  // namespace comserver_testing
