// The fatal reports of the handler access method (message 400 and the end
// of the run) and the text routines it shares with the binding.

#include <string>

#include "files/drivers/handler/tests/handler_test_fixture.h"
#include "testing/child_exit.h"

namespace handler_testing {
namespace {

using namespace handlerdrivers;

// Double quotes switch the scan between inside and outside, so a doubled quote is just two
// switches. In """,",X three quotes leave it inside and the comma at 3 is skipped; the fourth
// quote ends that, and the comma at 5 is the first one counted. Positions start at 0 while n
// starts at 1, so n = 0 finds nothing.
TEST(HandlerTextRoutines, FindCommaSkipsCommasInsideDoubleQuotes) {
  struct Case {
    std::string text;
    int32_t n;
    int32_t position;
  } cases[] = {
      {"A,B,C", 1, 1},      {"A,B,C", 2, 3},   {"A,B,C", 3, -1},  {"\"A,B\",C", 1, 5},
      {"\"A,B\"", 1, -1},   {"A,B", 0, -1},    {"", 1, -1},       {"\"\"\",\",X", 1, 5},
      {"\"A\",\"B\",C", 2, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findComma(c.text.data(), static_cast<int32_t>(c.text.size()), c.n), c.position) << c.text << " " << c.n;
  }
  EXPECT_EQ(findComma(nullptr, 3, 1), -1);
}

TEST(HandlerTextRoutines, CleanNameDropsBlanksAndQuotes) {
  struct Case {
    std::string text;
    int32_t result;
    std::string name;
  } cases[] = {
      {"  DATA.DAT  ", 0, "DATA.DAT"},
      {"\"MY FILE\"  ", 0, "MY FILE"},
      // An odd number of double quotes keeps the trailing blanks.
      {" \"MY FILE  ", 0, "MY FILE  "},
      {"A\"B\"C", 0, "ABC"},
      {"     ", -1, ""},
      {"", -1, ""},
      {"NAME\0REST", 0, "NAME"},
  };
  for (const Case& c : cases) {
    // Both outputs start with marker values, so the failing cases can show that a result of -1
    // writes neither of them. The extra byte is for the terminator after a name of kCleanNameLimit
    // characters.
    char out[kCleanNameLimit + 1] = "unchanged";
    int32_t length = -5;
    EXPECT_EQ(cleanName(c.text.data(), static_cast<int32_t>(c.text.size()), out, &length), c.result) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.name);
      EXPECT_EQ(out[length], '\0');
    } else {
      EXPECT_STREQ(out, "unchanged");
      EXPECT_EQ(length, -5);
    }
  }
}

TEST(HandlerTextRoutines, CleanNameLooksAtNoMoreThanItsWorkCopy) {
  // An overlong text is cut rather than refused: the result is still 0, and only the length of
  // kCleanNameLimit hints that characters were dropped.
  std::string text(3000, 'N');
  std::string out(kCleanNameLimit + 1, '\0');
  int32_t length = 0;
  ASSERT_EQ(cleanName(text.data(), static_cast<int32_t>(text.size()), out.data(), &length), 0);
  EXPECT_EQ(length, kCleanNameLimit);
}

// Each byte gives two digits, lowest address first. On a little-endian machine 0x13 in four bytes
// therefore reads 13000000, not 00000013.
TEST(HandlerTextRoutines, WriteHexShowsBytesInStorageOrder) {
  char out[9] = {};
  uint32_t code = 0x13;
  writeHex(4, &code, out);
  EXPECT_STREQ(out, "13000000");
  uint16_t pair = 0x3533;  // "35" as it lies in a record: '3' then '5'
  char two[5] = {};
  writeHex(2, &pair, two);
  EXPECT_STREQ(two, "3335");
}

TEST(HandlerFatalInsert, BothFormsKeepTheirFieldsInPlace) {
  ACB acb{};
  std::memcpy(acb.reported_kind, "ZOVU", 4);
  acb.result = 0x7F04;
  // The insert has a fixed layout of 48 characters and a terminator: SYS at 0, FILE at 13, BLK at
  // 22 with its comma, and the code at 35 with its comma.
  char text[49];
  // With true, SYS shows the block's own result in storage order: 0x7F04 becomes 047F0000.
  fatal_insert(text, true, &acb, 0x21);
  std::string insert(text);
  ASSERT_EQ(insert.size(), 48u);
  EXPECT_EQ(insert.substr(0, 12), "SYS=047F0000");
  EXPECT_EQ(insert[12], ',');
  EXPECT_EQ(insert.substr(13, 9), "FILE=ZOVU");
  EXPECT_EQ(insert.substr(22, 5), ",BLK=");
  EXPECT_EQ(insert.substr(35), ",ERR=21000000");

  // With false, the block's result is not shown. NONE is padded to eight characters so that the
  // later fields stay at their offsets.
  fatal_insert(text, false, &acb, 0x21);
  EXPECT_EQ(std::string(text).substr(0, 22), "SYS=NONE    ,FILE=ZOVU");
  // Code 1 (a request not served) names no file kind and shows the request.
  fatal_insert(text, false, &acb, 1);
  EXPECT_EQ(std::string(text).substr(0, 22), "SYS=NONE    ,FILE=NONE");
  EXPECT_EQ(std::string(text).substr(35), ",REQ=01000000");
  // A code above 0x2F names an RPL: its ACB's kind, its own feedback word.
  RPL rpl{};
  rpl.acb = &acb;
  rpl.result = 0x3132;
  fatal_insert(text, true, &rpl, 0x44);
  EXPECT_EQ(std::string(text).substr(0, 22), "SYS=32310000,FILE=ZOVU");
  // Without a block even the form that shows a result falls back to NONE, and BLK is zeros.
  fatal_insert(text, true, nullptr, 0x44);
  EXPECT_EQ(std::string(text).substr(0, 35), "SYS=NONE    ,FILE=NONE,BLK=00000000");
}

class HandlerFatalTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    // Done in SetUp, ahead of the first EXPECT_EXIT, because that macro runs its statement in a
    // child process.
    testing_support::end_forked_children_at_once();
  }
};

// The block address points at no storage and is only printed: its low four bytes lie as 78 56 34
// 12. Code 1 names no file kind, so the report has no reason to read through it.
TEST_F(HandlerFatalTest, UndefinedRequestEndsTheRunWithMessage400) {
  EXPECT_EXIT(visf(99, reinterpret_cast<void*>(0x12345678)), testing::ExitedWithCode(255),
              "SYS=NONE    ,FILE=NONE,BLK=78563412,REQ=01000000");
}

TEST_F(HandlerFatalTest, EveryMisuseHasItsCode) {
  HandlerFile file("DATA.DAT,EXFH", "ESDS");
  build(file);
  struct Case {
    const char* what;
    // Runs in the child of EXPECT_EXIT, so what a case changes in the shared file is gone before
    // the next case. The cases can therefore be reordered or added to freely.
    std::function<void()> run;
    // A regular expression looked for anywhere in the child's error output. Block addresses differ
    // from run to run, hence the digit classes for BLK.
    const char* insert;
  } cases[] = {
      {"modify ACB", [&] { visf(kModifyAcb, &file.acb); }, "SYS=NONE    ,FILE=ESDS,BLK=[0-9A-F]{8},ERR=13000000"},
      {"modify open ACB", [&] { file.acb.change_kind = 0x80; visf(kModifyAcb, &file.acb); },
       "SYS=00000000,FILE=ESDS,BLK=[0-9A-F]{8},ERR=22000000"},
      {"RPL selector", [&] { file.rpl.change_code = 0x03; visf(kModifyRplOptions, &file.rpl); }, "ERR=13000000"},
      {"show selector", [&] { file.acb.sub_code = 0x55; visf(kShowAcbField, &file.acb); }, "ERR=14000000"},
      {"show of failed ACB", [&] { file.acb.state = 0x80; file.acb.sub_code = 5; visf(kShowAcbField, &file.acb); },
       "ERR=15000000"},
      {"show 0x11", [&] { file.acb.sub_code = 0x11; visf(kShowAcbField, &file.acb); }, "ERR=1E000000"},
      {"show 0x12", [&] { file.acb.sub_code = 0x12; visf(kShowAcbField, &file.acb); }, "ERR=1F000000"},
      {"test unknown block", [&] { visf(kTestBlock, &file.acb); }, "ERR=17000000"},
      {"test closed ACB", [&] { file.acb.sub_code = 0x81; visf(kTestBlock, &file.acb); }, "ERR=25000000"},
      {"status kind 2", [&] { file.rpl.sub_code = 2; visf(kTakeHandlerStatus, &file.rpl); }, "ERR=4F000000"},
      {"status kind 9", [&] { file.rpl.sub_code = 9; visf(kTakeHandlerStatus, &file.rpl); }, "ERR=44000000"},
      {"name kind 2", [&] { file.acb.name_source = 2; AcbList l{&file.acb}; visf(kOpenAcbList, l.get()); },
       "ERR=18000000"},
      {"alternate in open list",
       [&] { file.acb.prime = &file.acb; AcbList l{&file.acb}; visf(kOpenAcbList, l.get()); }, "ERR=19000000"},
      {"key size query fails",
       [&] {
         // This ACB is built inside the child because building it is the misuse. Its FILE field is
         // still blank, whereas the other cases report on an ACB whose build had finished.
         HandlerFile keyed("KEYED.DAT,EXFH", "KSDS");  // described as sequential: no key definitions
         visf(kBuildAcb, &keyed.acb);
       },
       "SYS=00000000,FILE=    ,BLK=[0-9A-F]{8},ERR=21000000"},
      {"caller's first form", [&] { visf(kFatalBlockError, &file.acb, 0x77); }, "SYS=NONE    .*ERR=77000000"},
      {"caller's second form", [&] { file.acb.result = 0x7F04; visf(kFatalBlockStatus, &file.acb, 0x21); },
       "SYS=047F0000,FILE=ESDS.*ERR=21000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(c.run(), testing::ExitedWithCode(255), c.insert);
  }
}

TEST_F(HandlerTest, TextRequestsWriteTheHandlersStatus) {
  HandlerFile file("DATA.DAT,EXFH");
  build(file);
  // The status is put straight into the handler's record, so neither an OPEN nor a handler call is
  // needed for the texts below.
  std::memcpy(file.record()->status, "9A", 2);
  // The last argument is 0, yet the text shows the record's status bytes: '9' is 39 and 'A' is 41.
  EXPECT_EQ(visf(kErrorFieldText, &file.acb, 0), 2);
  EXPECT_EQ(std::string(file.detail, 10), "ERFLD=3941");
  EXPECT_EQ(visf(kFeedbackText, &file.rpl, 0), 3);
  EXPECT_EQ(std::string(file.rpl_detail, 9), "FDBK=3941");
  char code[3] = {};
  // The sign of the code is dropped: -0x1F gives the two digits 1F.
  EXPECT_EQ(visf(kCodeText, code, -0x1F), 0);
  EXPECT_STREQ(code, "1F");
}

}  // namespace
}  // namespace handler_testing
