/*
 * Drives the services behind the SYSOUT and SYSIN streams directly, one request block per call,
 * with file access going through a fake layer. A stream's name is decided once, by decide_stream;
 * the environment variable of that name then says which file is opened when the first request
 * needs it. SYSOUT takes two calls for an operand, code 0 to get a buffer and code 8 to write it,
 * while SYSIN gives a record or part of one for code 16. Code 4 with the process's block closes
 * the file, after which the next request opens it again under the current assignment.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/core/console/standard_streams.h"
#include "runtime/core/console/tests/line_sequential_fake.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;

class StreamFilesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    pcb_->vector.QTR5VIOS = &line_sequential_fake::layer;
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
  }
  // One DISPLAY operand: the buffer the service hands out is filled and
  // written.
  void display(const std::string& text, uint8_t operand, uint8_t flags = 0) {
    CONSOLE_REQUEST request{};
    request.operand = operand;
    request.flags = flags;
    // Code 0 opens the file if need be and sets data and size in the request; code 8 below needs
    // the same request back with the length filled in.
    ASSERT_EQ(QTR1SSOT(rcb_, 0, &request), 0);
    // The helper does not split a text over several buffers. A failed assertion leaves only this
    // helper, and the calling test goes on.
    ASSERT_LE(text.size(), static_cast<size_t>(request.size));
    std::memcpy(request.data, text.data(), text.size());
    request.length = static_cast<uint32_t>(text.size());
    ASSERT_EQ(QTR1SSOT(rcb_, 8, &request), 0);
  }
  // One ACCEPT FROM SYSIN: the result and the record.
  std::pair<int32_t, std::string> accept() {
    CONSOLE_REQUEST request{};
    int32_t result = QTR1SSIN(rcb_, 16, &request);
    // Only results 0 (the record's end) and 2 (a part, more follows) come with data. For the
    // others the request's fields are not touched and "-" stands for the record.
    std::string record = result == 0 || result == 2
                             ? std::string(static_cast<const char*>(request.data), static_cast<size_t>(request.size))
                             : std::string("-");
    return {result, record};
  }
  RCB* rcb_ = nullptr;
  testing_support::TempDir dir_;
};
using StreamFilesDeathTest = StreamFilesTest;

TEST_F(StreamFilesTest, SysoutWritesLinesOfOperandsToTheAssignedFile) {
  std::string path = dir_.file("sysout.txt");
  ScopedEnv assignment("REPORT", path.c_str());
  EXPECT_FALSE(decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysout, "SYSOUT  "));
  EXPECT_FALSE(decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysout, "REPORT  ")) << "decided once";
  // The decision is remembered in stream_flags. Clearing them lets the name be decided again, this
  // time for a file, which decide_stream reports as true.
  pcb_->stream_flags = 0;
  ASSERT_TRUE(decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysout, "REPORT  "));
  EXPECT_STREQ(pcb_->sysout_name, "REPORT  ");
  // Only the last operand ends the line, so ONE and TWO share one. NO- is first and last at once,
  // yet CONSOLE_NO_LINE_END keeps its line open for the next text.
  display("ONE", CONSOLE_FIRST_OPERAND);
  display("TWO", CONSOLE_LAST_OPERAND);
  display("NO-", CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND, CONSOLE_NO_LINE_END);
  display("ADVANCING", CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND);
  EXPECT_TRUE(pcb_->services_used & PCB_USED_SYSOUT);
  EXPECT_EQ(QTR1SSOT(rcb_, 4, nullptr), 0) << "a run unit's end leaves the process's file open";
  EXPECT_NE(pcb_->sysout_file, nullptr);
  EXPECT_EQ(QTR1SSOT(pcb_, 4, nullptr), 0);
  EXPECT_EQ(pcb_->sysout_file, nullptr);
  EXPECT_FALSE(pcb_->services_used & PCB_USED_SYSOUT);
  EXPECT_EQ(testing_support::read_file(path), "ONETWO\nNO-ADVANCING\n");
  // MOD extends the file; a new process run appends.
  ScopedEnv extend("REPORT", (path + ",MOD").c_str());
  // The file was closed above, so this write opens it again and reads the changed assignment.
  display("MORE", CONSOLE_FIRST_OPERAND | CONSOLE_LAST_OPERAND);
  QTR1SSOT(pcb_, 4, nullptr);
  EXPECT_EQ(testing_support::read_file(path), "ONETWO\nNO-ADVANCING\nMORE\n");
}

TEST_F(StreamFilesTest, SysoutCodeSetFollowsTheFileAndTheProgram) {
  std::string path = dir_.file("sysout.txt");
  decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysout, "REPORT  ");
  PROGRAM_CONTROL_AREA unicode{};
  unicode.code_set = CODE_SET_UNICODE;
  // An existing file decides by its first bytes, whatever the program is: EF BB BF gives 2, FF FE
  // gives 4 and plain text gives 1. A new file follows the program: 1 if it is not Unicode,
  // otherwise the run's text code set chooses, 2 giving 2 and 1 giving 4.
  struct Case {
    const char* existing;  // null: no file
    bool unicode;
    uint8_t text_code_set;
    uint8_t code_set;      // 0: refused
  } cases[] = {
      {nullptr, false, 0, 1}, {nullptr, true, 2, 2},   {nullptr, true, 1, 4},      {"plain", false, 2, 1},
      {"plain", true, 0, 1},  {"\xEF\xBB\xBFx", true, 0, 2}, {"\xFF\xFEx", false, 1, 4},
  };
  for (const Case& c : cases) {
    // What an earlier case left would otherwise count as an existing file, and the cases with a
    // null text need none.
    std::filesystem::remove(path);
    if (c.existing != nullptr) std::ofstream(path) << c.existing;
    ScopedEnv assignment("REPORT", (path + ",MOD").c_str());
    // A run unit without a control area counts as a program that is not Unicode.
    rcb_->program_control_area = c.unicode ? &unicode : nullptr;
    pcb_->run_code_set = c.text_code_set;
    CONSOLE_REQUEST request{};
    // Getting a buffer is enough to open the file and learn its code set; nothing is written.
    ASSERT_EQ(QTR1SSOT(rcb_, 0, &request), 0);
    EXPECT_EQ(request.code_set, c.code_set) << (c.existing ? c.existing : "new");
    // Without this close the next case would keep the file, and the code set, of this one.
    QTR1SSOT(pcb_, 4, nullptr);
  }
  // The area is a local variable of this test, so the block must not keep its address.
  rcb_->program_control_area = nullptr;
}

TEST_F(StreamFilesTest, SysinReadsRecordsPartsAndTheEnd) {
  std::string path = dir_.file("sysin.txt");
  std::ofstream(path, std::ios::binary) << "abc\r\n" << std::string(600, 'L') << "\nx\n";
  ScopedEnv assignment("CARDS", path.c_str());
  ASSERT_TRUE(decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysin, "CARDS   "));
  EXPECT_EQ(accept(), std::make_pair(0, std::string("abc")));
  // A record longer than 512 bytes comes in parts: 512 with result 2, then the remaining 88 with
  // result 0, together the 600 written.
  EXPECT_EQ(accept(), std::make_pair(2, std::string(512, 'L')));
  EXPECT_EQ(accept(), std::make_pair(0, std::string(88, 'L')));
  EXPECT_EQ(accept(), std::make_pair(0, std::string("x")));
  // The end is reported once as 1; a further read is answered with -1.
  EXPECT_EQ(accept().first, 1);
  EXPECT_EQ(accept().first, -1) << "the end was reached before";
  EXPECT_TRUE(pcb_->services_used & PCB_USED_SYSIN);
  QTR1SSIN(pcb_, 4, nullptr);
  EXPECT_EQ(pcb_->sysin_file, nullptr);
}

TEST_F(StreamFilesTest, DummySysinAnswersItsEndEveryTime) {
  ScopedEnv assignment("CARDS", ",DUMMY");
  decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysin, "CARDS   ");
  // A dummy file has its own result 3, so a caller can tell it from a real end of file.
  EXPECT_EQ(accept().first, 3);
  EXPECT_EQ(accept().first, 3);
  QTR1SSIN(pcb_, 4, nullptr);
}

TEST_F(StreamFilesTest, PerThreadSysinGivesEachRunUnitItsOwnPosition) {
  std::string path = dir_.file("sysin.txt");
  std::ofstream(path) << "first\nsecond\n";
  ScopedEnv assignment("CARDS", path.c_str());
  decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysin, "CARDS   ");
  // The flag has to be set before the first read, since that read opens the file and stores it in
  // the run unit's block instead of the process's.
  pcb_->run_flags |= PCB_RUN_SSIN_FILE_THREAD;
  EXPECT_EQ(accept().second, "first");
  EXPECT_NE(rcb_->sysin_file, nullptr);
  EXPECT_EQ(pcb_->sysin_file, nullptr);
  EXPECT_TRUE(rcb_->services_used & RCB_USED_SYSIN);
  std::string other;
  // A second thread gets a run unit block of its own, and with it a separate open file that starts
  // at the first line. The join comes before other is read.
  std::thread([&] {
    RCB* second = pcb_->vector.QTR1GRCB(GRCB_GET);
    CONSOLE_REQUEST request{};
    ASSERT_EQ(QTR1SSIN(second, 16, &request), 0);
    other.assign(static_cast<const char*>(request.data), static_cast<size_t>(request.size));
    // Code 12 closes the run unit's own file, and it must come before the block is freed two lines
    // below.
    QTR1SSIN(second, 12, nullptr);
    EXPECT_EQ(second->sysin_file, nullptr);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
  }).join();
  EXPECT_EQ(other, "first");
  // The other thread's read did not move this run unit's position.
  EXPECT_EQ(accept().second, "second");
  QTR1SSIN(rcb_, 12, nullptr);
  EXPECT_EQ(rcb_->sysin_file, nullptr);
}

TEST_F(StreamFilesDeathTest, FailuresEndTheRunWithTheStreamNameAndText) {
  // In this style the child process runs the test again from its start up to the statement that
  // ends it, so the setup before each such statement has to be repeatable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string path = dir_.file("out.txt");
  decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysout, "REPORT  ");
  decide_stream(pcb_, rcb_, runcore::StandardStreamKind::kSysin, "CARDS   ");
  {
    ScopedEnv absent("REPORT", nullptr);
    // The name is printed with its full eight characters and one more blank, hence three blanks
    // after REPORT and four after CARDS.
    EXPECT_EXIT(display("X", CONSOLE_LAST_OPERAND), testing::ExitedWithCode(255), "QTR0001I-U .*REPORT   NOT ASSIGNED");
  }
  ScopedEnv assignment("REPORT", path.c_str());
  {
    ScopedEnv invalid("REPORT", (path + ",APPEND").c_str());
    EXPECT_EXIT(display("X", CONSOLE_LAST_OPERAND), testing::ExitedWithCode(255), "QTR0001I-U .*REPORT   INVALID ASSIGN");
  }
  {
    ScopedEnv missing("CARDS", dir_.file("none.txt").c_str());
    EXPECT_EXIT(accept(), testing::ExitedWithCode(255), "QTR0001I-U .*CARDS    NOT EXISTED");
  }
  // Messages show the two bytes of a code swapped: the detail 0x1234 appears as ERRCD=0x3412. Open
  // status 0x7F22 reports this detail, while 0x7F2A reports itself, as RMERR=0x2A7F.
  line_sequential_fake::failure_detail = 0x1234;
  line_sequential_fake::fail_open_with = 0x7F22;
  EXPECT_EXIT(display("X", CONSOLE_LAST_OPERAND), testing::ExitedWithCode(255), "QTR0001I-U .*REPORT   ERRCD=0x3412");
  line_sequential_fake::fail_open_with = 0x7F2A;
  EXPECT_EXIT(display("X", CONSOLE_LAST_OPERAND), testing::ExitedWithCode(255), "QTR0001I-U .*REPORT   RMERR=0x2A7F");
  // The open must succeed again, or the write failure set next would never be reached. The same
  // 0x7F22 on a write means the maximum size and has its own message.
  line_sequential_fake::fail_open_with = 0;
  line_sequential_fake::fail_write_with = 0x7F22;
  EXPECT_EXIT(display("X", CONSOLE_LAST_OPERAND), testing::ExitedWithCode(255), "QTR0016I-U .*REPORT   MAXIMUM SIZE");
  line_sequential_fake::fail_write_with = 0;
  // A file with a big-endian mark is never taken.
  std::ofstream(path) << "\xFE\xFFx";
  // MOD makes the service look at the existing content, and so at its mark.
  ScopedEnv extend("REPORT", (path + ",MOD").c_str());
  EXPECT_EXIT(display("X", CONSOLE_LAST_OPERAND), testing::ExitedWithCode(255),
              "QTR0001I-U .*REPORT   INVALID FILE STRUCTURE");
}

}  // namespace
