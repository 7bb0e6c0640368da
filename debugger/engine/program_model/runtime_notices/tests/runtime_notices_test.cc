// The runtime's notifications as a front end sees them: a program in a run
// unit hands QTR7LKTC messages, object exceptions, a driver text and a
// program report, each of which arrives in the stop event as the caller's
// own copy; a damaged one ends the call with the internal error of the
// field that cannot be read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/program_model/runtime_notices/runtime_notices.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/tests/session_fixture.h"

namespace debugengine::testing {
namespace {

class RuntimeNoticesTest : public SessionTest {
 protected:
  int16_t start_notices(const char* damage = "") {
    program_ = ENGINE_NOTICES_DEBUGGEE;
    return DBQ_STRT(nullptr, program_.c_str(), damage, nullptr, &control_, 0, 0, front_end::allocate, 0,
                    front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                    &process_id_, &tlt_);
  }
  // The stops of the notifications up to the end of the program.
  std::vector<EVT> notices(uint32_t* exit_code) {
    std::vector<EVT> seen;
    for (int i = 0; i < 100; ++i) {
      reported_stop stop = run();
      if (stop.result != 0) break;
      const uint8_t type = stop.evt.type;
      if (type == kEvtProcessEnded) {
        *exit_code = stop.evt.exit_code;
        break;
      }
      if (type == kEvtNotice || type == kEvtNoticeException || type == kEvtNoticeText || type == kEvtNoticeBlock)
        seen.push_back(stop.evt);
    }
    return seen;
  }
  // The caller's blocks are its own: the engine's held records may go.
  static bool caller_owns(const void* block) {
    for (void* handed : front_end::handed_out)
      if (handed == block) return true;
    return false;
  }

 private:
  LeakCheckOff leak_check_off_;
};

TEST_F(RuntimeNoticesTest, EachNotificationArrivesInTheStopEventAsTheCallersCopy) {
  ASSERT_EQ(start_notices(), 0);
  uint32_t exit_code = 99;
  const std::vector<EVT> seen = notices(&exit_code);
  EXPECT_EQ(exit_code, 0u) << "bit 0: an awaited flag left set; bit 1: a flag of 0 written";
  std::vector<int> types;
  for (const EVT& evt : seen) types.push_back(evt.type);
  ASSERT_EQ(types, (std::vector<int>{kEvtNotice, kEvtNoticeException, kEvtNoticeException, kEvtNoticeException,
                                     kEvtNoticeText, kEvtNoticeBlock}))
      << "the unknown code is no stop";

  // Messages in array order, texts in the ANSI code page (932).
  const auto* messages = static_cast<const evt_messages*>(seen[0].notice_data);
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(caller_owns(messages));
  ASSERT_EQ(messages->count, 2);
  EXPECT_EQ(messages->messages[0].number, 106);
  EXPECT_EQ(messages->messages[0].severity, 8);
  EXPECT_STREQ(messages->messages[0].text, "FILE NOT FOUND");
  EXPECT_EQ(messages->messages[1].number, 221);
  EXPECT_EQ(messages->messages[1].severity, 4);
  EXPECT_STREQ(messages->messages[1].text, "\x93\xFA\x96\x7B");
  EXPECT_TRUE(caller_owns(messages->messages[1].text));

  struct Exception {
    uint16_t kind, code;
    const char* text;
  };
  const Exception exceptions[] = {{kExceptionWithCode, 51, "EC-OO-CONFORMANCE"}, {kExceptionWithCode, 49, nullptr},
                                  {kExceptionObject, 0, nullptr}};
  for (int i = 0; i < 3; ++i) {
    const auto* record = static_cast<const rtq_exception*>(seen[1 + i].notice_exception);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(caller_owns(record));
    EXPECT_EQ(record->kind, exceptions[i].kind);
    EXPECT_EQ(record->code, exceptions[i].code);
    if (exceptions[i].text != nullptr) {
      EXPECT_STREQ(record->text, exceptions[i].text);
    } else {
      EXPECT_EQ(record->text, nullptr) << "code " << record->code;
    }
  }

  EXPECT_STREQ(seen[4].notice_text, "PRINTER READY");
  const auto* block = static_cast<const uint8_t*>(seen[5].notice_block);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(caller_owns(block));
  for (int i = 0; i < 112; ++i) ASSERT_EQ(block[i], i) << "the report's block as it is";

  EXPECT_TRUE(internal_errors().empty());
}

// Each field behind a readable head that cannot be read, and an exception
// kind no sender uses, ends the call with its own internal error.
struct Damage {
  const char* name;
  uintptr_t error;
};

class DamagedNoticesTest : public RuntimeNoticesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedNoticesTest, EndTheCallWithTheErrorOfTheirField) {
  ASSERT_EQ(start_notices(GetParam().name), 0);
  reported_stop stop;
  for (int i = 0; i < 100; ++i) {
    stop = run();
    if (stop.result != 0 || stop.evt.type == kEvtProcessEnded) break;
  }
  EXPECT_EQ(stop.result, -1);
  const std::vector<uintptr_t> errors = internal_errors();
  EXPECT_NE(std::find(errors.begin(), errors.end(), GetParam().error), errors.end());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedNoticesTest,
    ::testing::Values(Damage{"message-record", kUnreadableMessageRecord},
                      Damage{"message-entry", kUnreadableMessageEntry}, Damage{"message-text", kUnreadableMessageText},
                      Damage{"driver-record", kUnreadableDriverRecord}, Damage{"driver-text", kUnreadableDriverText},
                      Damage{"driver-text-into-a-gap", kUnreadableDriverText},
                      Damage{"driver-text-too-long", kUnreadableDriverText},
                      Damage{"report-record", kUnreadableReportRecord},
                      Damage{"report-block", kUnreadableReportBlock},
                      Damage{"exception-record", kUnreadableException},
                      Damage{"exception-text", kUnreadableException},
                      Damage{"exception-kind", kUnknownExceptionKind}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

}  // namespace
}  // namespace debugengine::testing
