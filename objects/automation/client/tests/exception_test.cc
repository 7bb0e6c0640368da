// *OLE-EXCEPTION: objects made from COM results and member exceptions, and
// made with NEW; their properties read and written.
#include <gtest/gtest.h>

#include "objects/automation/client/tests/ole_client_test.h"
#include "platform/com/dispatch_call.h"

namespace automation_testing {
namespace {

using namespace automation;
using namespace platform::com;

// Objects come either from from_result, which calls the QTR9OEXP entry as a failed COM call would,
// or from NEW. The helpers then read one property each and expect no message.
class ExceptionTest : public OleClientTest {
 protected:
  // The new reference is returned to the test, which has to release it.
  OBJECT_REFERENCE from_result(uint32_t result, ExceptionInfo* info) {
    OBJECT_REFERENCE made{};
    EXCEPTION_FROM_RESULT request{result, info, &made};
    EXPECT_EQ(QTR9OEXP(reinterpret_cast<intptr_t>(rcb_), OLE_CODE_NEW_OBJECT, reinterpret_cast<intptr_t>(&request), 0,
                       0, 0, 0, 0),
              0);
    return made;
  }
  template <typename Value>
  Value get(OBJECT_REFERENCE& object, const char* name, Item item) {
    Invoke invoke(name, {}, item, object.header);
    EXPECT_EQ(exception(invoke), "") << name;
    return *static_cast<Value*>(item.data);
  }
  // The item starts full of '#', so the result shows the padding as well as the text.
  std::string text(OBJECT_REFERENCE& object, const char* name, size_t length) {
    std::string value(length, '#');
    Invoke invoke(name, {}, text_item(value), object.header);
    EXPECT_EQ(exception(invoke), "") << name;
    return value;
  }
  int32_t word(OBJECT_REFERENCE& object, const char* name) {
    int32_t value = 0;
    Invoke invoke(name, {}, binary_item(value), object.header);
    EXPECT_EQ(exception(invoke), "") << name;
    return value;
  }
};

TEST_F(ExceptionTest, AMembersExceptionReportIsKept) {
  ExceptionInfo info{};
  info.code = 1001;
  // Both strings pass to the object with the report, so the test must not free them itself.
  info.description = bstr_allocate(u"no file");
  info.source = bstr_allocate(u"Fixture");
  OBJECT_REFERENCE object = from_result(kException, &info);
  int16_t code = 0;
  Invoke wcode("GET-WCODE", {}, half_item(code), object.header);
  EXPECT_EQ(exception(wcode), "");
  // 1001 is 0x03E9 and fits the 2-byte item. The same code is read below into two characters, as
  // the bytes 03 and E9.
  EXPECT_EQ(code, 1001);
  EXPECT_EQ(text(object, "GET-DESCRIPTION", 9), "no file  ");
  // The length is that of the text alone, without the padding of the 9-character item above. For
  // the help file, which the report left null, it is 0.
  EXPECT_EQ(word(object, "GET-DESCRIPTION-LENGTH"), 7);
  EXPECT_EQ(word(object, "GET-HELPFILE-LENGTH"), 0);
  // "0" marks an object made from a member's report; the next test gets "1" for a plain result.
  EXPECT_EQ(text(object, "GET-ERROR-TYPE", 1), "0");
  std::string two(2, '#');
  Invoke high_first("GET-WCODE", {}, text_item(two), object.header);
  EXPECT_EQ(exception(high_first), "");
  EXPECT_EQ(two, std::string("\x03\xE9", 2)) << "an alphanumeric item gets the high byte first";
  release(object);  // frees the strings it took over
}

TEST_F(ExceptionTest, APlainResultHasItsSystemText) {
  pcb_->product_kind = 1;  // English texts
  // There is no report here, only the result code, so the text has to come from the system's
  // messages.
  OBJECT_REFERENCE object = from_result(kNoInterface, nullptr);
  EXPECT_EQ(text(object, "GET-ERROR-TYPE", 1), "1");
  // A result code with its high bit set is negative in a signed item, hence the cast before
  // comparing.
  EXPECT_EQ(static_cast<uint32_t>(word(object, "GET-SCODE")), 0x80004002u);
  EXPECT_EQ(text(object, "GET-SCODE-TEXT", 30), "No such interface supported   ");
  // The object stays the same and only the language changes, so the text is looked up when it is
  // read and not when the object is made. Two double-byte characters fill 4 bytes; the fifth
  // cannot hold half of a third and becomes a space.
  pcb_->product_kind = 2;
  // Japanese text cut to the item: whole double-byte characters only.
  EXPECT_EQ(text(object, "GET-SCODE-TEXT", 5), "\x82\xBB\x82\xCC ");
  release(object);
}

TEST_F(ExceptionTest, NewAndSetProperties) {
  OBJECT_REFERENCE object{};
  Invoke make("NEW", {}, reference_item(object, kExceptionPool));
  ASSERT_EQ(exception(make, OLE_CODE_CLASS), "");
  // The first text is all spaces and is stored as an empty string of length 0. The second comes
  // back as its 9 characters padded to 12.
  std::string spaces = "   ", words = "disk full  ";
  Invoke set_empty("SET-DESCRIPTION", {text_item(spaces)}, std::nullopt, object.header);
  EXPECT_EQ(exception(set_empty), "");
  EXPECT_EQ(word(object, "GET-DESCRIPTION-LENGTH"), 0);
  Invoke set_words("SET-SOURCE", {text_item(words)}, std::nullopt, object.header);
  EXPECT_EQ(exception(set_words), "");
  EXPECT_EQ(text(object, "GET-SOURCE", 12), "disk full   ");
  int32_t context = 77;
  Invoke set_context("SET-HELPCONTEXT", {binary_item(context)}, std::nullopt, object.header);
  EXPECT_EQ(exception(set_context), "");
  EXPECT_EQ(word(object, "GET-HELPCONTEXT"), 77);

  int32_t value = 0;
  // The first two names do not exist: one differs in case, the other would set a property that can
  // only be read. GET-WCODE refuses a 4-byte number, though it accepts the 2-byte one and the two
  // characters used earlier. SET-SCODE is tried without an argument and then with a text. The
  // invokes refer to the variables above, which must outlive the table.
  struct Case {
    Invoke invoke;
    const char* out;
  } cases[] = {
      {Invoke("get-wcode", {}, binary_item(value), object.header), "221 get-wcode|BIND; end 221"},
      {Invoke("SET-ERROR-TYPE", {text_item(spaces)}, std::nullopt, object.header),
       "221 SET-ERROR-TYPE|BIND; end 221"},
      {Invoke("GET-WCODE", {}, binary_item(value), object.header),
       "932 U|*COM-EXCEPTION/*OLE-EXCEPTION|GET-WCODE|RETURNING|; end 932"},
      {Invoke("SET-SCODE", {}, std::nullopt, object.header),
       "932 U|*COM-EXCEPTION/*OLE-EXCEPTION|SET-SCODE|USING|'NUMBER'; end 932"},
      {Invoke("SET-SCODE", {text_item(words)}, std::nullopt, object.header),
       "932 U|*COM-EXCEPTION/*OLE-EXCEPTION|SET-SCODE|USING|PARAMETER=1; end 932"},
      {Invoke("GET-SCODE", {}, binary_item(value), nullptr), "221 GET-SCODE|NULL; end 221"},
  };
  for (Case& c : cases) EXPECT_EQ(exception(c.invoke), c.out) << c.invoke.name;
  release(object);
}

}  // namespace
}  // namespace automation_testing
