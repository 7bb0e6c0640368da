/*
 * Checks how the access-method layer answers failures: with short texts, with mapped codes and,
 * for internal errors, by ending the process. The text and mapping tests plant a result in a
 * Path's ACB or RPL after prepare(), send a request and read the answer back from the same blocks,
 * so no real failure has to be provoked. The InternalErrorTest cases run the fatal request in a
 * child process and match the message it leaves. Result codes in the texts appear low byte first,
 * so 0x0139 starts with 3901.
 */
#include <cstdlib>

#include "files/drivers/tests/access_method_fixture.h"
#include "testing/child_exit.h"

namespace {

using ErrorTextTest = AccessMethodTest;

// The planted 0x1234 comes out as ERFLD=3412 for 0x7F22 alone; the other rows carry it too but
// show their result instead. For 0x0198 the answer depends on the open mode, 27 for mode 1 and 28
// for mode 3, while the text stays the same.
TEST_F(ErrorTextTest, AcbResultsBecomeDetailOrExtraTexts) {
  struct Case {
    int32_t result;
    uint8_t open_mode;
    int32_t answer;
    const char* detail;  // or null
    const char* extra;   // or null
  };
  const Case cases[] = {
      {0x7F22, 1, 1, "ERFLD=3412", nullptr},
      {0x0198, 1, 27, nullptr, "VXERR=177F(9801)"},
      {0x0198, 3, 28, nullptr, "VXERR=177F(9801)"},
      {0x0139, 2, 2, "VXERR=3901", nullptr},
  };
  for (const Case& c : cases) {
    Path path("KSDS");
    prepare(path);
    path.acb.result = c.result;
    path.acb.failure_detail = 0x1234;
    path.file.open_mode = c.open_mode;
    EXPECT_EQ(request(AM_ACB_ERROR_TEXT, &path.acb), c.answer) << std::hex << c.result;
    if (c.detail != nullptr) {
      // The detail field has room for ten characters, which ERFLD=3412 just fills; the 16
      // characters of VXERR=177F(9801) go to the file's extra text, which carries its own length.
      EXPECT_EQ(text(path.acb_text, 10), c.detail);
    }
    if (c.extra != nullptr) {
      EXPECT_TRUE(path.file.report_flags & FCB_EXTRA_TEXT);
      EXPECT_EQ(text(path.file.extra_text, path.file.extra_text_length), c.extra);
    }
  }
}

TEST_F(ErrorTextTest, RplResultsBecomeDetailOrExtraTexts) {
  struct Case {
    int32_t result;
    const char* detail;
    const char* extra;
  };
  const Case cases[] = {
      {0x7F15, nullptr, "FDBK=02010000"},
      {0x0298, nullptr, "VXERR=177F(9802)"},
      {0x7F04, "VXERR=047F", nullptr},
  };
  for (const Case& c : cases) {
    Path path("ESDS");
    prepare(path);
    path.rpl.result = c.result;
    path.rpl.failure_detail = 0x0102;
    // The feedback row answers 3 and the other two 4. FDBK shows the detail as a full 32-bit word,
    // so 0x0102 becomes 02010000, where ERFLD above shows two bytes.
    EXPECT_EQ(request(AM_RPL_ERROR_TEXT, &path.rpl), c.result == 0x7F15 ? 3 : 4);
    if (c.detail != nullptr) {
      EXPECT_EQ(text(path.rpl_text, 10), c.detail);
    }
    if (c.extra != nullptr) {
      EXPECT_EQ(text(path.file.extra_text, path.file.extra_text_length), c.extra);
    }
  }
}

TEST_F(ErrorTextTest, CodesAsTextShowTheNegativeInMemoryOrder) {
  // Eight digits and a NUL: the zeroed ninth byte ends the string for EXPECT_STREQ. Passing 5
  // shows -5, which is 0xFFFFFFFB and reads FBFFFFFF; passing -0x0139 shows 0x00000139.
  char digits[9] = {};
  EXPECT_EQ(request(AM_CODE_TEXT, digits, 5), 0);
  EXPECT_STREQ(digits, "FBFFFFFF");
  EXPECT_EQ(request(AM_CODE_TEXT, digits, -0x0139), 0);
  EXPECT_STREQ(digits, "39010000");
}

TEST_F(ErrorTextTest, FileManagerResultsMapToAccessMethodCodes) {
  struct Case {
    int32_t result;
    int32_t code;
    uint32_t detail;
  };
  const Case acb_cases[] = {
      {0x0035, 0x7F04, 0},        {0x0737, 0x7F23, 0},   {0x020230, 0x7F05, 0}, {0x01050030, 0x7F22, 0x0501},
      {0x4439, 0x7F11, 0},        {0x7794, 0x7F30, 0},   {0x0124, 0x7F21, 0},   {0x0198, 0x0198, 0},
      {0, 0, 0},
  };
  // The row with a detail takes it from the result's upper half with the two bytes swapped:
  // 0x01050030 gives 0x7F22 and 0x0501. 0x0198 and 0 come back unchanged.
  for (const Case& c : acb_cases) {
    Path path("KSDS");
    prepare(path);
    path.acb.result = c.result;
    path.acb.sub_code = AM_QUERY_RESULT;
    ASSERT_EQ(request(AM_QUERY_ACB, &path.acb), 0);
    EXPECT_EQ(path.acb.answer, c.code) << std::hex << c.result;
    EXPECT_EQ(path.acb.failure_detail, c.detail) << std::hex << c.result;
  }
  const Case rpl_cases[] = {
      {0x0010, 0x7F01, 0}, {0x0697, 0x7F23, 0}, {0x0099, 0x7F14, 0}, {0x0224, 0x7F06, 0},
      {0x1B0030, 0x7F06, 0}, {0x05010030, 0x7F15, 0x0105}, {0x0298, 0x0298, 0},
  };
  for (const Case& c : rpl_cases) {
    Path path("KSDS");
    prepare(path);
    path.rpl.result = c.result;
    path.rpl.sub_code = 1;
    ASSERT_EQ(request(AM_QUERY_RPL, &path.rpl), 0);
    EXPECT_EQ(path.rpl.answer, c.code) << std::hex << c.result;
    EXPECT_EQ(path.rpl.failure_detail, c.detail) << std::hex << c.result;
    // The flag is expected with code 0x7F06, which two rows give (0x0224 and 0x1B0030), and must
    // stay clear for the others.
    EXPECT_EQ((path.rpl.close_flags & RPL_IGNORE_CLOSE_FAILURE) != 0, c.code == 0x7F06) << std::hex << c.result;
  }
  // A sequence error, unless the request was a WRITE.
  Path path("ESDS");
  prepare(path);
  path.rpl.result = 0x0021;
  path.rpl.sub_code = 1;
  path.rpl.request_kind = 0x10;
  request(AM_QUERY_RPL, &path.rpl);
  EXPECT_EQ(path.rpl.answer, 0x7F07);
  // Nothing but request_kind changes between the two queries, so the first must leave rpl.result
  // at 0x0021 for the second to map it again.
  path.rpl.request_kind = 0x20;
  request(AM_QUERY_RPL, &path.rpl);
  EXPECT_EQ(path.rpl.answer, 0x7F03);
}

TEST_F(ErrorTextTest, MutexFailuresKeepTheirCodesAndExplainThemselves) {
  Path path("KSDS");
  prepare(path);
  path.acb.result = AMC_FILE_LOCK_TIME_OUT;
  path.acb.sub_code = AM_QUERY_RESULT;
  ASSERT_EQ(request(AM_QUERY_ACB, &path.acb), 0);
  EXPECT_EQ(path.acb.answer, AMC_FILE_LOCK_TIME_OUT);
  EXPECT_EQ(text(path.file.extra_text, path.file.extra_text_length), "THREAD-TIME");
  EXPECT_FALSE(path.file.report_flags & FCB_EXTRA_TEXT) << "the driver raises the flag when it reports";

  // The digits of the text come from this field of the process's message area, not from the RPL,
  // so the error is planted there.
  static_cast<AccessMethodMessageArea*>(pcb_->access_method_messages)->lock_error = 0x2A;
  path.rpl.result = AMC_RECORD_LOCK_ERROR;
  path.rpl.sub_code = 1;
  ASSERT_EQ(request(AM_QUERY_RPL, &path.rpl), 0);
  EXPECT_EQ(path.rpl.answer, AMC_RECORD_LOCK_ERROR);
  EXPECT_EQ(text(path.file.extra_text, path.file.extra_text_length), "THREAD=0x2A");

  // A dummy file reads to its end and finds no record.
  path.acb.access_flags = ACB_ACCESS_DUMMY;
  // rpl.result still holds the record lock error, so these answers show that the dummy flag takes
  // precedence over the stored result. Assigning the whole option word leaves just one access mode
  // set.
  path.rpl.options_1 = RPL_OPT1_SEQUENTIAL;
  request(AM_QUERY_RPL, &path.rpl);
  EXPECT_EQ(path.rpl.answer, AMC_END_OF_FILE);
  path.rpl.options_1 = RPL_OPT1_KEYED;
  request(AM_QUERY_RPL, &path.rpl);
  EXPECT_EQ(path.rpl.answer, AMC_NOT_FOUND);
}

// Internal errors end the run with message 400 and its 48-character text.
class InternalErrorTest : public AccessMethodTest {
 protected:
  // The threadsafe style starts the test program anew for a death test and runs the test again up
  // to that statement, so the steps before an EXPECT_EXIT must be repeatable.
  void SetUp() override {
    AccessMethodTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::end_forked_children_at_once();
  }
};

TEST_F(InternalErrorTest, UnknownRequestsNameTheRequest) {
  // 28 is 0x1C and 76 is 0x4C, neither of them a code of AccessMethodRequestCode. No block is
  // passed, hence the zero BLK.
  EXPECT_EXIT(request(28), testing::ExitedWithCode(255),
              "QTR0400.*SYS=NONE    ,FILE=NONE,BLK=00000000,REQ=1C000000");
  EXPECT_EXIT(request(76), testing::ExitedWithCode(255), "REQ=4C000000");
}

TEST_F(InternalErrorTest, BlockAndErrorShowInMemoryOrder) {
  // An ACB at an address whose lowest byte is 0xC8.
  constexpr size_t kBytes = (256 + sizeof(ACB) + sizeof(RPL) + 255) / 256 * 256;
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding in kBytes.
  // The ACB starts at 200 and the RPL at 256 + sizeof(ACB), so the two do not overlap.
  void* storage = std::aligned_alloc(256, kBytes);
  ACB* acb = new (static_cast<char*>(storage) + 0xC8) ACB{};
  RPL* rpl = new (static_cast<char*>(storage) + 256 + sizeof(ACB)) RPL{};
  std::memcpy(acb->kind_name, "KSDS", 4);
  acb->rpl = rpl;
  rpl->acb = acb;
  ASSERT_EQ(request(AM_INIT_ACB, acb), 0);
  // change_kind is still 0 here, which gives error 0x43. FILE is blank although kind_name is KSDS,
  // because the message shows reported_kind.
  EXPECT_EXIT(request(AM_CHANGE_ACB, acb), testing::ExitedWithCode(255),
              "SYS=NONE    ,FILE=    ,BLK=C8[0-9A-F]{6},ERR=43000000");
  acb->change_kind = 0x80;
  acb->result = 0x0139;
  EXPECT_EXIT(request(AM_CHANGE_ACB, acb), testing::ExitedWithCode(255),
              "SYS=39010000,FILE=    ,BLK=C8[0-9A-F]{6},ERR=62000000");
  // The RCB form names an RPL by its result and its ACB's kind.
  std::memcpy(acb->reported_kind, "VXFM", 4);
  rpl->result = 0x7F01;
  EXPECT_EXIT(QTR5VIOS(rcb_, AM_INTERNAL_ERROR_RCB, reinterpret_cast<intptr_t>(rpl), 0x83, 0, 0),
              testing::ExitedWithCode(255), "SYS=017F0000,FILE=VXFM,BLK=[0-9A-F]{8},ERR=83000000");
  // Without an RCB the PCB travels as the last argument. This form shows SYS=NONE even though
  // acb->result still holds 0x0139.
  EXPECT_EXIT(QTR5VIOS(nullptr, AM_INTERNAL_ERROR_PCB, reinterpret_cast<intptr_t>(acb), 0x47, 0,
                       reinterpret_cast<intptr_t>(pcb_)),
              testing::ExitedWithCode(255), "SYS=NONE    ,FILE=VXFM,BLK=C8[0-9A-F]{6},ERR=47000000");
  std::free(storage);
}

TEST_F(InternalErrorTest, InconsistentRequestsEndTheRun) {
  Path path("SSOT");
  prepare(path);
  // Error texts serve files of the file manager only.
  EXPECT_EXIT(request(AM_ACB_ERROR_TEXT, &path.acb), testing::ExitedWithCode(255), "REQ=3C000000");
  // 9 is no sub-code of request 32. Fields set from here on stay set, so the kind test below also
  // meets the failed state of the step before it.
  path.acb.sub_code = 9;
  EXPECT_EXIT(request(AM_QUERY_ACB, &path.acb), testing::ExitedWithCode(255), "ERR=44000000");
  path.acb.sub_code = AM_QUERY_RECORD_LENGTH;
  path.acb.state = ACB_STATE_FAILED | 0x01;
  EXPECT_EXIT(request(AM_QUERY_ACB, &path.acb), testing::ExitedWithCode(255), "ERR=45000000");
  path.acb.sub_code = AM_TEST_KIND;
  EXPECT_EXIT(request(AM_TEST_ACB, &path.acb), testing::ExitedWithCode(255), "ERR=65000000");
  path.rpl.sub_code = 2;
  EXPECT_EXIT(request(AM_QUERY_RPL, &path.rpl), testing::ExitedWithCode(255), "ERR=76000000");
  path.rpl.change_code = 3;
  EXPECT_EXIT(request(AM_CHANGE_RPL, &path.rpl), testing::ExitedWithCode(255), "ERR=43000000");
}

}  // namespace
