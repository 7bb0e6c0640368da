// *OLE: automation objects made by ProgID, class identifier or file, their
// members called late-bound with arguments passed by reference and written
// back, results stored, and the errors with their messages.
#include <gtest/gtest.h>

#include "objects/automation/client/ole_objects.h"
#include "objects/automation/client/tests/ole_client_test.h"
#include "platform/com/activation.h"
#include "platform/com/variant.h"

namespace automation_testing {
namespace {

using namespace automation;
using platform::com::kVtByRef;

// The exported function is looked up once and kept, in a server library that must already be
// loaded, so the first use has to follow the creation of an object. The reference returned is to
// the server's own record and not a copy, so read it straight after the invoke being checked.
const FixtureCall& last_call() {
  static auto last = reinterpret_cast<const FixtureCall* (*)()>(platform::os::find_symbol(
      platform::os::loaded_library("libole_fixture_server.so"), "fixture_last_call"));
  return *last();
}

class OleClassTest : public OleClientTest {};

TEST_F(OleClassTest, AMethodArgumentIsWrittenBackAndAPropertyPutWritesNothingBack) {
  OBJECT_REFERENCE object = create();
  int32_t x = 21, old = 0;
  // One call shows two ways back to the caller: the server returns the old value, 21, as the
  // result and doubles the argument in place, so x becomes 42. Both items are signed, four bytes
  // long and without scale, which item_type_of maps to kVtI4.
  Invoke twice("Twice", {binary_item(x)}, binary_item(old), object.header);
  EXPECT_EQ(ole(twice), "");
  EXPECT_EQ(old, 21);
  EXPECT_EQ(x, 42) << "the server's change is written back";
  EXPECT_EQ(last_call().types[0], platform::com::kVtI4 | kVtByRef);

  // The five trailing spaces are padding of a fixed-length item. text_to_variant drops them, and
  // the value read back further down is padded again to the length of the item that receives it.
  std::string name = "Alice     ";
  Invoke put("SET-Name", {text_item(name)}, std::nullopt, object.header);
  EXPECT_EQ(ole(put), "");
  EXPECT_EQ(last_call().kind, platform::com::kCallPropertyPut);
  EXPECT_EQ(last_call().types[0], platform::com::kVtBstr) << "a property put passes the value itself";
  EXPECT_EQ(last_call().named_id, platform::com::kPropertyPutArgument);
  EXPECT_EQ(name, "Alice     ");

  // The item starts full of '#' so that padding left unwritten would show: five letters and three
  // spaces must replace all eight characters.
  std::string got(8, '#');
  Invoke get("get-Name", {}, text_item(got), object.header);
  EXPECT_EQ(ole(get), "");
  EXPECT_EQ(got, "Alice   ");

  int32_t y = 5;
  Invoke put_twice("SET-Twice", {binary_item(y)}, std::nullopt, object.header);
  // The outcome of this call is deliberately not compared. What counts is that y is still 5,
  // although the same member doubles its argument when called as a method.
  ole(put_twice);
  EXPECT_EQ(y, 5) << "nothing is written back after a property put";
  release(object);
}

TEST_F(OleClassTest, ObjectsComeByProgIdClassIdentifierAndFile) {
  use_unicode();
  // The two ideographic spaces at the end are national padding. The class is found only if they
  // are trimmed like ordinary spaces before the ProgID is looked up.
  std::u16string prog_id = u"Fixture.Calculator\u3000\u3000";
  OBJECT_REFERENCE by_name{};
  Invoke national("CREATE-OBJECT", {national_item(prog_id)}, reference_item(by_name));
  EXPECT_EQ(ole(national, OLE_CODE_CLASS), "");
  EXPECT_NE(data_of<OLE_INSTANCE_DATA>(by_name.header)->interface, nullptr);

  platform::com::Guid id = *platform::com::parse_guid(kFixtureClassText);
  OBJECT_REFERENCE by_id{};
  // In a bound request the class is given as the 16 raw bytes of its identifier, carried by an
  // alphanumeric item. Without METHOD_CALL_BOUND the same bytes would be an ordinary text
  // argument.
  Invoke bound("CREATE-OBJECT", {raw_item(id.bytes, ITEM_CODE_ALPHANUMERIC, 16)}, reference_item(by_id));
  bound.method.call_flags = METHOD_CALL_BOUND;
  EXPECT_EQ(ole(bound, OLE_CODE_CLASS), "");

  // The file need not exist for this test. SetUp registers the extension with the fixture's
  // ProgID, and that is how the class is found from the name.
  std::string file = "/data/book" + std::string(kFixtureExtension) + "  ";
  OBJECT_REFERENCE from_file{};
  Invoke get("GET-OBJECT", {text_item(file)}, reference_item(from_file));
  EXPECT_EQ(ole(get, OLE_CODE_CLASS), "");
  // The path has 18 characters, so the 20-character item must end in two spaces and hold no '#'.
  std::string path(20, '#');
  Invoke read("GET-Path", {}, text_item(path), from_file.header);
  EXPECT_EQ(ole(read), "");
  EXPECT_EQ(path, "/data/book.fixture  ");

  std::string again = kFixtureProgId;
  // With no RETURNING item nothing can hold the new object, so it must go before the call ends.
  // The three objects counted below are those of by_name, by_id and from_file.
  Invoke no_returning("CREATE-OBJECT", {text_item(again)});
  EXPECT_EQ(ole(no_returning, OLE_CODE_CLASS), "");
  EXPECT_EQ(live_server_objects(), 3) << "made and released at once";

  OBJECT_REFERENCE empty{};
  // This request makes the wrapper object alone. Its interface stays null, so it adds nothing to
  // the server's count.
  Invoke nothing("QTR-CREATE-OLE", {}, reference_item(empty));
  EXPECT_EQ(ole(nothing, OLE_CODE_CLASS), "");
  EXPECT_EQ(data_of<OLE_INSTANCE_DATA>(empty.header)->interface, nullptr);
  // The loop goes over pointers because release() clears the reference it is given; copies would
  // leave the originals pointing at released objects.
  for (OBJECT_REFERENCE* r : {&by_name, &by_id, &from_file, &empty}) release(*r);
}

TEST_F(OleClassTest, TheWrappedInterfaceIsHandedOutAndReplaced) {
  OBJECT_REFERENCE first = create(), second = create();
  void* pointer = nullptr;
  Invoke get("QTR-GET-OLE-OBJECT", {}, pointer_item(pointer), first.header);
  EXPECT_EQ(ole(get), "");
  EXPECT_EQ(pointer, data_of<OLE_INSTANCE_DATA>(first.header)->interface);
  // Afterwards two wrappers share one server object, and each must hold a reference of its own.
  // The counts prove it: the second wrapper's former object goes at once, leaving 1; releasing the
  // first wrapper still leaves 1; releasing the second leaves 0, which TearDown checks.
  Invoke set("QTR-SET-OLE-OBJECT", {pointer_item(pointer)}, std::nullopt, second.header);
  EXPECT_EQ(ole(set), "");
  EXPECT_EQ(live_server_objects(), 1) << "the second object's own server object went";
  release(first);
  EXPECT_EQ(live_server_objects(), 1) << "still held by the second object";
  release(second);
}

TEST_F(OleClassTest, AnOleObjectPassedByReferenceIsKeptOrReplaced) {
  OBJECT_REFERENCE object = create(), argument = create();
  // The header's address identifies the caller's wrapper object. Comparing it after the call shows
  // whether the reference was left alone or given a new wrapper around the same interface.
  OBJECT_HEADER* before = argument.header;
  Invoke keep("Keep", {reference_item(argument)}, std::nullopt, object.header);
  EXPECT_EQ(ole(keep), "");
  EXPECT_EQ(argument.header, before) << "kept unchanged: the caller's object stays";
  Invoke replace("Replace", {reference_item(argument)}, std::nullopt, object.header);
  EXPECT_EQ(ole(replace), "");
  EXPECT_NE(argument.header, nullptr);
  // Two objects existed before the call. The server made another and the old argument went, so the
  // count is again 2; a leaked argument would make it 3.
  EXPECT_EQ(live_server_objects(), 2) << "the old argument object was released";
  release(argument);
  release(object);
}

TEST_F(OleClassTest, OmittedArgumentsFollowTheOption) {
  struct Case {
    const char* value;
    // The expected type of the omitted argument. The lower-case "empty" gives the same type as no
    // setting at all, so the option's value is compared with case.
    uint16_t type;
  } cases[] = {{nullptr, platform::com::kVtError}, {"EMPTY", platform::com::kVtEmpty},
               {"empty", platform::com::kVtError}};
  for (const Case& c : cases) {
    // Declared inside the loop so that the variable is restored at the end of a round and cannot
    // leak into the next one.
    std::optional<testing_support::ScopedEnv> option;
    if (c.value != nullptr) option.emplace("@ZEV_COM_OMITTED", c.value);
    // The control block outlives a round. The flag is cleared after the variable is set and before
    // create(), so that the class is set up again under this round's option instead of keeping the
    // previous one.
    pcb_->com_flags &= static_cast<uint16_t>(~PCB_COM_OLE_CLASS_READY);
    OBJECT_REFERENCE object = create();
    int32_t kept = 0;
    Invoke echo("Echo", {omitted_item()}, binary_item(kept), object.header);
    ole(echo);
    EXPECT_EQ(last_call().types[0], c.type) << (c.value ? c.value : "unset");
    if (c.type == platform::com::kVtError) {
      // 0x80020004 is COM's DISP_E_PARAMNOTFOUND, the error value that stands for an optional
      // argument left out. The cast avoids comparing a negative number with an unsigned one.
      EXPECT_EQ(static_cast<uint32_t>(last_call().error_values[0]), 0x80020004u);
    }
    release(object);
  }
}

TEST_F(OleClassTest, ErrorsEndTheRunWithTheirMessages) {
  OBJECT_REFERENCE object = create();
  // The items in the table below hold pointers to these variables, so they must stay in scope and
  // keep their storage until the loop has run.
  std::string prog_id = kFixtureProgId, unknown = "No.Such.Class", context = "TRANCONTEXT   ";
  int32_t number = 1, no_interface = static_cast<int32_t>(0x80004002u);
  OBJECT_REFERENCE made{}, untyped{};
  Item untyped_item = reference_item(untyped);
  // Clearing the flags takes away ITEM_TYPED_OBJECT, which makes this a reference without a class.
  // CREATE-OBJECT refuses it as a RETURNING item with message 932.
  untyped_item.attribute.flags = 0;
  struct Case {
    // An Invoke holds pointers to its own members, so the table's entries are constructed in place
    // and the loop takes them by reference. Copying one would leave the copy's request pointing
    // into the source.
    Invoke invoke;
    int32_t code;
    const char* out;
  } cases[] = {
      {Invoke("create-object", {text_item(prog_id)}, reference_item(made)), OLE_CODE_CLASS,
       "221 create-object|BIND; end 221"},
      {Invoke("CREATE-OBJECT", {}, reference_item(made)), OLE_CODE_CLASS,
       "932 U|*COM/*OLE|CREATE-OBJECT|USING|'NUMBER'; end 932"},
      {Invoke("CREATE-OBJECT", {binary_item(number)}, reference_item(made)), OLE_CODE_CLASS,
       "932 U|*COM/*OLE|CREATE-OBJECT|USING|PARAMETER=1; end 932"},
      {Invoke("CREATE-OBJECT", {text_item(prog_id)}, untyped_item), OLE_CODE_CLASS,
       "932 U|*COM/*OLE|CREATE-OBJECT|RETURNING|; end 932"},
      {Invoke("CREATE-OBJECT", {text_item(unknown)}, reference_item(made)), OLE_CODE_CLASS,
       "930 U|*COM/*OLE|CREATE-OBJECT| SCODE=0x800401f3||; end 930"},
      {Invoke("Twice", {}, std::nullopt, nullptr), OLE_CODE_INSTANCE, "221 Twice|NULL; end 221"},
      // The transaction context, not a ProgID: its class is not registered
      // here; the object context outside a transaction server component.
      {Invoke("CREATE-OBJECT", {text_item(context)}, reference_item(made)), OLE_CODE_CLASS,
       "930 U|*COM/*OLE|CREATE-OBJECT| SCODE=0x80040154||; end 930"},
      {Invoke("GETOBJECTCONTEXT", {}, reference_item(made)), OLE_CODE_CLASS,
       "930 U|*COM/*OLE|GETOBJECTCONTEXT| SCODE=0x8004e004||; end 930"},
      {Invoke("Missing", {}, std::nullopt, object.header), OLE_CODE_INSTANCE,
       "930 U|*COM/*OLE|Missing| SCODE=0x80020006||; end 930"},
      {Invoke("QTR-SET-OLE-OBJECT", {}, std::nullopt, object.header), OLE_CODE_INSTANCE,
       "932 U|*COM/*OLE|QTR-SET-OLE-OBJECT|USING|'NUMBER'; end 932"},
      {Invoke("FailWith", {binary_item(no_interface)}, std::nullopt, object.header),
       OLE_CODE_INSTANCE, "930 U|*COM/*OLE|FailWith| SCODE=0x80004002||; end 930"},
  };
  for (Case& c : cases) EXPECT_EQ(ole(c.invoke, c.code), c.out) << c.invoke.name;
  release(object);
}

TEST_F(OleClassTest, AServerExceptionNamesItsCodeAndTheDescriptionCutAtAWholeCharacter) {
  OBJECT_REFERENCE object = create();
  int32_t code = 1001;
  std::string long_text(300, 'd');
  Invoke fail("Fail", {binary_item(code), text_item(long_text)}, std::nullopt, object.header);
  // 1001 appears in hexadecimal as 0x3e9. The label "DESCRIPTION=" has 12 characters, and with 243
  // characters of the description the insert reaches 255, so 57 of the 300 are cut off.
  EXPECT_EQ(ole(fail), "930 U|*COM/*OLE|Fail| SCODE=0x80020009| EXCEPTION CODE=0x3e9|DESCRIPTION=" +
                           std::string(243, 'd') + "; end 930");

  // A pair of surrogates across the cut: both go.
  use_unicode();
  // The four bytes in the middle are one character that takes two UTF-16 units. Label and letters
  // fill 12 + 242 = 254 units, so a cut at 255 would keep the first half of the pair; the expected
  // text therefore stops after the letters.
  std::string pair = std::string(242, 'e') + "\xF0\x9F\x98\x80" + "tail";
  Invoke cut("Fail", {binary_item(code), text_item(pair)}, std::nullopt, object.header);
  EXPECT_EQ(ole(cut), "930 U|*COM/*OLE|Fail| SCODE=0x80020009| EXCEPTION CODE=0x3e9|DESCRIPTION=" +
                          std::string(242, 'e') + "; end 930");
  release(object);
}

TEST_F(OleClassTest, ResultsOfOtherKindsReachTheirItems) {
  OBJECT_REFERENCE object = create();
  OBJECT_REFERENCE plain{};
  Invoke unknown("Plain", {}, reference_item(plain), object.header);
  EXPECT_EQ(ole(unknown), "933 U|*COM/*OLE|Plain|RETURNING|; end 933") << "an object without IDispatch";

  OBJECT_REFERENCE array{};
  // The pool offset is what types this item as *OLE-ARRAY. With the default offset it would be an
  // *OLE reference, and variant_into_item would not take an array into it.
  Invoke make("MakeArray", {}, reference_item(array, kArrayPool), object.header);
  EXPECT_EQ(ole(make), "");
  auto* data = data_of<OLE_ARRAY_DATA>(array.header);
  // A fatal check, because a null array would make the remaining checks pointless.
  ASSERT_NE(data->array, nullptr);
  EXPECT_EQ(data->element_type, platform::com::kVtI4);
  release(array);  // destroys the array with its object (the leak check sees it)
  release(object);
}

// A call bound through type information: the member's number and the
// declared types come with the request; a declared VT_VARIANT goes by
// reference to a variant, a raw machine value as it is.
TEST_F(OleClassTest, BoundCallsPassDeclaredTypes) {
  using namespace platform::com;
  OBJECT_REFERENCE object = create();
  int32_t x = 21, old = 0;
  const uint16_t declared[] = {kVtVariant};
  // The name is empty because a bound call finds its member by dispatch_id. The argument still
  // ends up as a by-reference variant, since the declared type and not the item's own type
  // decides.
  Invoke twice("", {binary_item(x)}, binary_item(old), object.header);
  twice.method.call_flags = METHOD_CALL_BOUND;
  twice.method.dispatch_id = 1;  // Twice
  twice.method.types = declared;
  EXPECT_EQ(ole(twice), "");
  EXPECT_EQ(last_call().types[0], kVtVariant | kVtByRef);
  EXPECT_EQ(old, 21);

  int16_t raw = 7;
  int32_t echoed = 0;
  const uint16_t raw_type[] = {kVtI2};
  Item raw_item = half_item(raw);
  // With this flag the item's two bytes are passed where they lie, under the declared type,
  // without a conversion to a variant type first.
  raw_item.attribute.passing_flags = ITEM_PASS_RAW_VALUE;
  Invoke echo("", {raw_item}, binary_item(echoed), object.header);
  echo.method.call_flags = METHOD_CALL_BOUND;
  echo.method.dispatch_id = 3;  // Echo
  echo.method.types = raw_type;
  EXPECT_EQ(ole(echo), "");
  EXPECT_EQ(last_call().types[0], kVtI2 | kVtByRef);
  EXPECT_EQ(echoed, 7);

  const uint16_t bad_type[] = {kVtBstr};
  // The request can be reused because its first word points to this method descriptor, so the
  // change is seen by the next call. kVtBstr is 8, just past the accepted range.
  echo.method.types = bad_type;
  EXPECT_EQ(ole(echo), "end 9999") << "a raw value of a type other than 2 to 7";
  release(object);
}

// The server answers with a value of each type, by value, by reference and
// as a by-reference variant; each reaches an item of a kind that takes it.
TEST_F(OleClassTest, ScriptedAnswersOfEveryTypeAndForm) {
  using namespace platform::com;
  OBJECT_REFERENCE object = create();
  struct Case {
    uint16_t type;
    // Selects the kind of receiving item and the check made on it. The columns after it hold the
    // expected messages and, for numbers alone, the expected value.
    const char* into;  // "number", "text", "object", "array"
    const char* out;
    int32_t number;
  } cases[] = {
      {kVtI2, "number", "", 42},          {kVtI4, "number", "", 42},
      {kVtR8, "number", "", 2},           {kVtBool, "number", "", -1},
      {kVtError, "number", "", 7},        {kVtDecimal, "number", "", 123},
      {kVtBstr, "text", "", 0},           {kVtI4, "text", "", 0},
      {kVtDispatch, "object", "", 0},     {kVtUnknown, "object", "933 U|*COM/*OLE|Answer|RETURNING|; end 933", 0},
      {kVtArray | kVtI4, "array", "", 0}, {kVtBstr, "object", "933 U|*COM/*OLE|Answer|RETURNING|; end 933", 0},
  };
  for (const Case& c : cases) {
    // Form 0 is by value, 1 by reference and 2 a by-reference variant, so the twelve cases make 36
    // calls.
    for (int32_t form : {0, 1, 2}) {
      // The value -99 is expected by no case, so an item that was left unwritten shows up as a
      // mismatch.
      int32_t type = c.type, number = -99;
      std::string text(8, '#');
      OBJECT_REFERENCE received{};
      std::string into = c.into;
      Item item = into == "number" ? binary_item(number)
                  : into == "text" ? text_item(text)
                                   : reference_item(received, into == "array" ? kArrayPool : kOlePool);
      Invoke answer("Answer", {binary_item(type), binary_item(form)}, item, object.header);
      EXPECT_EQ(ole(answer), c.out) << c.type << " form " << form;
      // Refused answers have nothing to check or release: variant_into_item replaces the reference
      // only once the conversion has succeeded.
      if (*c.out != '\0') continue;
      if (into == "number") {
        EXPECT_EQ(number, c.number) << c.type << " form " << form;
      } else if (into == "text") {
        EXPECT_EQ(text, c.type == kVtBstr ? "answer  " : "42      ") << form;
      } else {
        EXPECT_NE(received.header, nullptr) << c.type << " form " << form;
      }
      // For number and text cases the reference is still null, and release() then does nothing.
      release(received);
    }
  }
  release(object);
}

}  // namespace
}  // namespace automation_testing
