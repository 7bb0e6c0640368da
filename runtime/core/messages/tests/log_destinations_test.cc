// Runtime messages in the event log and in the external log library's
// records, as a program's run produces them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/main_program_test.h"
#include "testing/read_file.h"
#include "testing/rsyslog_receiver.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing_support::ProgramContext;
using testing_support::read_file;
using testing_support::ScopedEnv;

// Each test runs a small main program, sends messages through the vector and then reads what
// reached the event log file, the box file, a syslog receiver or the external log's files. The
// members depend on their order: the directory comes first, then the paths in it, then the
// environment variables that hand those paths to the platform. Death tests do the same in a child
// process, whose exit code and standard error are checked; files it wrote can still be read here.
// The last tests build error records in memory and pass them to QTR1IMES.
class LogDestinationTest : public MainProgramTest {
 protected:
  LogDestinationTest() : MainProgramTest("LOGMAIN") {}
  testing_support::TempDir dir_;
  std::string events_ = dir_.file("events.txt");
  std::string boxes_ = dir_.file("boxes.txt");
  ScopedEnv event_file_{"COBPLAT_EVENTLOG_FILE", events_.c_str()};
  ScopedEnv box_file_{"COBPLAT_MSGBOX_FILE", boxes_.c_str()};
};
using LogDestinationDeathTest = LogDestinationTest;

TEST_F(LogDestinationTest, EventLogEntriesBySeverityAndIdentifier) {
  ScopedEnv destination("@ZEV_MESSAGE", "EVENTLOG");
  in_main_program_context([&](ProgramContext&) {
    pcb_->vector.QTR1MESS(pcb_, 97, 0, 0);
    // The two empty inserts keep their places, which gives the "X;;;" expected below.
    pcb_->vector.QTR1MESS(pcb_, 7, 0, 3, "X", "", "");
    pcb_->vector.QTR1MESS(pcb_, 9998, 0, 1, "NO TEXT");
  });
  // 65633 is 65536 + 97 and 65543 is 65536 + 7; number 9998 has no text in the library and appears
  // as it is.
  std::string events = read_file(events_);
  // The identifier comes from the message library, else the number.
  EXPECT_THAT(events, MatchesRegex("Quorvane\\|error\\|0\\|65633\\| \\[PID:.*; PGM=LOGMAIN .*\n"
                                   "Quorvane\\|warning\\|0\\|65543\\|X;;; \\[PID:.*\n"
                                   "Quorvane\\|warning\\|0\\|9998\\|NO TEXT; \\[PID:.*\n"));
  EXPECT_EQ(read_file(boxes_), "") << "EVENTLOG alone shows no box";
}

TEST_F(LogDestinationDeathTest, MessagesThatEndTheRunAreErrorsWithoutTheirText) {
  // Without a message library every message goes out under its fallback
  // text; the entry still carries the message's own severity.
  ScopedEnv destination("@ZEV_MESSAGE", "EVENTLOG");
  // With YES a severity below U is held back, so message 7, a warning, must leave no entry.
  ScopedEnv quiet("@NoMessage", "YES");
  EXPECT_EXIT(in_main_program_context([&](ProgramContext&) {
                // Changed in the child process only; the library pointer in this process stays as
                // it was.
                pcb_->language_library[2] = nullptr;
                pcb_->vector.QTR1MESS(pcb_, 7, 0, 3, "X", "", "");
                pcb_->vector.QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 99, 0, 0, 0, 0, 0, 0);
              }),
              testing::ExitedWithCode(255), "");
  EXPECT_THAT(read_file(events_), MatchesRegex("Quorvane\\|error\\|0\\|99\\|9999;.*\n"))
      << "the warning is suppressed by @NoMessage; the run-ending message is not, and is an error";
}

TEST_F(LogDestinationTest, UnreachableServerGetsAnEntryOfItsOwnFirst) {
  // The name in parentheses is the server; this one is not reachable, so both entries land in the
  // local file.
  ScopedEnv destination("@ZEV_MESSAGE", "EVENTLOG(logserver)");
  in_main_program_context([&](ProgramContext&) { pcb_->vector.QTR1MESS(pcb_, 97, 0, 0); });
  // 65625 is 65536 + 89: the entry about the server comes first and names the message it could not
  // deliver, then the message itself follows.
  EXPECT_THAT(read_file(events_),
              MatchesRegex("Quorvane\\|warning\\|0\\|65625\\|logserver;MSGNO=0097; \\[PID:[^;]*\\];\\|\n"
                           "Quorvane\\|error\\|0\\|65633\\|.*\n"));
}

TEST_F(LogDestinationTest, AReachableServerGetsTheMessageInItsSyslog) {
  // Must come before the port variable, whose value is taken from the running receiver.
  testing_support::RsyslogReceiver receiver;
  ASSERT_TRUE(receiver.ready());
  ScopedEnv port("COBPLAT_EVENTLOG_PORT", std::to_string(receiver.udp_port()).c_str());
  ScopedEnv destination("@ZEV_MESSAGE", "EVENTLOG(127.0.0.1)");
  in_main_program_context([&](ProgramContext&) { pcb_->vector.QTR1MESS(pcb_, 97, 0, 0); });
  std::vector<std::string> lines = receiver.lines(1);
  // Stops the test here when nothing arrived, since lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ContainsRegex("\\|Quorvane\\|65633\\|\\[event@32473 source=\"Quorvane\" type=\"error\""));
  EXPECT_EQ(read_file(events_), "") << "neither the 0089 entry nor the message is written here";
}

TEST_F(LogDestinationTest, ExternalLogRecordsMessagesOfEachRunUnit) {
  std::string messages = dir_.file("mess.log"), syserr = dir_.file("syserr.log");
  ScopedEnv mess("@ZEV_COMPOSER_MESS", messages.c_str());
  ScopedEnv errors("@ZEV_COMPOSER_SYSERR", syserr.c_str());
  // Two run units in one process show that the first one's end leaves the log library usable.
  for (int run = 0; run < 2; ++run) {
    in_main_program_context([&](ProgramContext& program) {
      auto* handles = static_cast<EXTERNAL_LOG_HANDLES*>(program.area->rcb->external_log);
      // Leaves only the lambda on failure, but that is enough to keep the null pointer from being
      // read.
      ASSERT_NE(handles, nullptr);
      EXPECT_EQ(handles->mess_state, 0);
      // No variable names a SYSOUT log, so its handle stays -1.
      EXPECT_EQ(handles->sysout, -1);
      pcb_->vector.QTR1MESS(pcb_, 97, 0, 0);
      pcb_->vector.QTR1MESS(pcb_, 86, 0, 2, "E", "CODE=0x5");
    });
  }
  std::string records = read_file(messages);
  // The first field is the handle, 0 in the first run unit and 2 in the second. The second field
  // is the level, 1 for HALT and 3 for ERROR.
  EXPECT_THAT(records, MatchesRegex("0\\|1\\|HALT: .*QTR0097I-U RUN-TIME SYSTEM IS NOT INSTALLED PROPERLY.*\n"
                                    "0\\|3\\|ERROR: .*QTR0086I-E .*\n"
                                    "2\\|1\\|HALT: .*\n2\\|3\\|ERROR: .*\n"))
      << "the second run unit reuses the library and opens its own handle";
  EXPECT_EQ(read_file(boxes_), "") << "a message written to the log goes nowhere else";
  EXPECT_EQ(read_file(syserr), "");
}

TEST_F(LogDestinationTest, ExternalLogTakesDisplayOperandsInTheProgramsCodeSet) {
  std::string sysout = dir_.file("sysout.log");
  ScopedEnv out("@ZEV_COMPOSER_SYSOUT", sysout.c_str());
  in_main_program_context([&](ProgramContext& program) {
    // Laid out as a count followed by operands. An Operand is a pointer, a 32-bit length and
    // padding, 16 bytes on a 64-bit platform, which is one row of data.
    struct {
      int64_t count;
      const void* data[2][2];
    } list{};
    const char* text = "TOTAL ";
    const char16_t national[] = u"\u5408\u8a08";
    struct Operand {
      const void* data;
      int32_t length;
    };
    auto* operands = reinterpret_cast<Operand*>(&list.data);
    list.count = 2;
    operands[0] = {text, 6};
    // The high bit marks UTF-16 data and the rest is the length in bytes: two characters are 4.
    operands[1] = {national, static_cast<int32_t>(0x80000000u | 4)};
    program.area->code_set = CODE_SET_UNICODE;
    pcb_->vector.QTR1MCLG(reinterpret_cast<intptr_t>(program.area->rcb), 3, reinterpret_cast<intptr_t>(&list), 7, 0, 0,
                          0, 0);
    // Put back before the program ends, so only the one call sees the changed code set.
    program.area->code_set = CODE_SET_ANSI;
  });
  // The operands are joined without a separator, and the two national characters come out as three
  // UTF-8 bytes each.
  EXPECT_EQ(read_file(sysout), "0|7|TOTAL \xE5\x90\x88\xE8\xA8\x88\n");
}

// Covers three moments of failure. A log that cannot be opened or a library that cannot be loaded
// ends the run with 255 (severity U); a failed close is reported with severity E and the run goes
// on.
TEST_F(LogDestinationDeathTest, LogFailuresEndTheRunWithMessage254) {
  std::string closing = "fail-close:" + dir_.file("close.log");
  {
    ScopedEnv mess("@ZEV_COMPOSER_MESS", "fail-open:x");
    EXPECT_EXIT(in_main_program_context([](ProgramContext&) {}), testing::ExitedWithCode(255),
                "QTR0254I-U .*apfw_log_open\\(MESS\\) FUNCTION ERRCODE=-3");
  }
  {
    ScopedEnv fault("COBPLAT_FAULT", "library_load:libapplogbridge.so");
    ScopedEnv mess("@ZEV_COMPOSER_MESS", "x.log");
    EXPECT_EXIT(in_main_program_context([](ProgramContext&) {}), testing::ExitedWithCode(255),
                "QTR0254I-U .*apfw_log LOAD-FAIL applogbridge.dll");
  }
  ScopedEnv console("@ZEV_COMPOSER_CONSOLE", closing.c_str());
  EXPECT_EXIT(
      {
        in_main_program_context([](ProgramContext&) {});
        testing_support::end_child_at_once(4);
      },
      testing::ExitedWithCode(4), "QTR0254I-E .*apfw_log_close\\(CONSOLE\\) FUNCTION ERRCODE=5");
}

}  // namespace

namespace {

// An error record as compiled code builds it.
struct CompiledError {
  int32_t kind;
  uint8_t descriptor[4];
  std::vector<std::vector<uint8_t>> texts;
  // Holds pointers into this same object, to kind, descriptor and the bytes of texts. A copy would
  // still point at the first object, so errors are passed by reference and must outlive the call.
  COMPILED_ERROR_RECORD record{};
  CompiledError(int32_t error_kind, uint8_t flags, std::vector<std::string> values) : kind(error_kind) {
    // Byte 0 holds the flags, byte 1 is zero and bytes 2 and 3 hold the number of texts.
    descriptor[0] = flags;
    descriptor[1] = 0;
    uint16_t count = static_cast<uint16_t>(values.size());
    std::memcpy(&descriptor[2], &count, 2);
    for (const std::string& value : values) {
      // A text is a two-byte length and then its characters without a closing zero: "LINE=12"
      // takes 2 + 7 bytes.
      std::vector<uint8_t> text(2 + value.size());
      uint16_t length = static_cast<uint16_t>(value.size());
      std::memcpy(text.data(), &length, 2);
      std::memcpy(text.data() + 2, value.data(), value.size());
      texts.push_back(std::move(text));
    }
    record.kind = &kind;
    record.descriptor = descriptor;
    // The record has room for three texts; the pointers are taken once the list is complete.
    for (size_t i = 0; i < texts.size() && i < 3; ++i) record.texts[i] = texts[i].data();
  }
};

TEST_F(LogDestinationTest, CompiledCodeErrorsBecomeMessages) {
  in_main_program_context([&](ProgramContext& program) {
    // Kind 1 becomes message 204. The location is placed after the first text, hence "SUBSCRIPT
    // PGM=LOGMAIN LINE=12" below.
    CompiledError subscript(1, 0x40, {"SUBSCRIPT", "LINE=12", "VALUE=0"});
    EXPECT_EQ(QTR1IMES(program.area, &subscript.record), 0);
    CompiledError one_text(3, 0, {"ITEM-A"});
    EXPECT_EQ(QTR1IMES(program.area, &one_text.record), 0);
    // From a method: the class and the method, without blanks around them.
    PROGRAM_CONTROL_AREA method = *program.area;
    method.method_flags |= PCA_METHOD;
    method.class_name = "ACCOUNT";
    method.class_name_length = 7;
    CompiledError in_method(1, 0, {"RANGE", "A", "B"});
    EXPECT_EQ(QTR1IMES(&method, &in_method.record), 0);
  });
  std::string boxes = read_file(boxes_);
  EXPECT_THAT(boxes, ContainsRegex("QTR0204I-E [^\n]*\\. SUBSCRIPT PGM=LOGMAIN LINE=12 VALUE=0 \\[PID:"));
  EXPECT_THAT(boxes, ContainsRegex("QTR0221I-U [^\n]*METHOD=ITEM-A "));
  EXPECT_THAT(boxes, ContainsRegex("QTR0204I-E [^\n]*\\. RANGE CLASS=ACCOUNT METHOD=LOGMAIN A B \\[PID:"));
}

TEST_F(LogDestinationDeathTest, CompiledCodeErrorsThatEndTheRun) {
  auto run = [&](CompiledError& error) {
    in_main_program_context([&](ProgramContext& program) { QTR1IMES(program.area, &error.record); });
  };
  // Flag 0x80 makes the error end the run, here with no texts at all.
  CompiledError ending(4, 0x80, {});
  EXPECT_EXIT(run(ending), testing::ExitedWithCode(255), "QTR0106");
  // Kind 2 with a single text ends the run without message 350 appearing.
  CompiledError wrong_count(2, 0, {"X"});
  EXPECT_EXIT(run(wrong_count), testing::ExitedWithCode(255), testing::Not(HasSubstr("QTR0350")));
  CompiledError wrong_kind(5, 0, {});
  EXPECT_EXIT(
      {
        pcb_->host_record = nullptr;
        run(wrong_kind);
      },
      testing::ExitedWithCode(255), "");
}

}  // namespace
