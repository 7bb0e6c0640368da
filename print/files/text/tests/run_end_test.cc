// Files a program leaves open: the close routine in the FWA closes them at
// the end of the run unit (STOP RUN, code 4) and at the end of the runtime
// (code 8); a close that fails there ends the run unit with message 302.
// And LW streams, whose records go to the print-stream driver (slot 78)
// after print control records are checked (slot 77).
#include "print/files/text/tests/text_test_fixture.h"

namespace {

using namespace text_testing;

class RunEndTest : public TextPrintTest {};

TEST_F(RunEndTest, FilesLeftOpenAreClosedAtStopRunAndAtRuntimeEnd) {
  for (int32_t code : {FWA_CLOSE_RUN_UNIT, FWA_CLOSE_PROCESS}) {
    std::string path = folder_.file("left" + std::to_string(code) + ".txt");
    TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path, 4);
    set_up(file);
    ASSERT_EQ(open(file, 3), 0);
    ASSERT_EQ(write(file, "LEFT", kBefore | kLines, 1), 0);
    FileWorkArea* fwa = &file.fwa()->header;
    EXPECT_EQ(fwa->close_routine, QTR5PTXT_yclosee);
    void* owner = code == FWA_CLOSE_PROCESS ? static_cast<void*>(pcb_) : static_cast<void*>(rcb_);
    EXPECT_EQ(fwa->close_routine(owner, fwa, code), 0);
    EXPECT_EQ(read_file(path), "LEFT\r\n") << code;
    EXPECT_EQ(rcb_->open_files, nullptr) << "the FWA is gone from the run unit's chain";
    EXPECT_EQ(pcb_->open_files, nullptr);
    EXPECT_TRUE(status_reports().empty()) << last_report();
  }
}

TEST_F(RunEndTest, FailedCloseAtStopRunEndsWith302) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("busy.txt"), 4);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0);
  pcb_->vector.QTR5IOER = QTR5IOER;
  FileWorkArea* fwa = &file.fwa()->header;
  // A close left unfinished: the close at the end finds the file blocked.
  fwa->state_flags |= FWA_BUSY;
  EXPECT_EXIT(fwa->close_routine(rcb_, fwa, FWA_CLOSE_RUN_UNIT), testing::ExitedWithCode(255), "0302");
  EXPECT_EQ(fwa->end_message, 0) << "set in the child only";
}

// The print-stream driver, scripted: its answers by request.
struct StreamDriver {
  static inline std::vector<std::pair<intptr_t, FileControlBlock*>> calls;
  static inline intptr_t write_answer = 0;
};
intptr_t stream_driver(intptr_t, intptr_t request, intptr_t file, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  StreamDriver::calls.emplace_back(request, reinterpret_cast<FileControlBlock*>(file));
  return request == 1 ? StreamDriver::write_answer : 0;
}

class LwStreamTest : public TextPrintTest {
 protected:
  void SetUp() override {
    TextPrintTest::SetUp();
    StreamDriver::calls.clear();
    StreamDriver::write_answer = 0;
    pcb_->vector.QTR5LWAP = stream_driver;
    pcb_->process_flags &= static_cast<uint8_t>(~PCB_PROC_CONVERSION_LIBS);
  }
  ScopedEnv stream_{"@ZEV_STREAM", "LW"};
};

TEST_F(LwStreamTest, RecordsGoToThePrintStreamDriver) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("lw.txt"), 40);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  EXPECT_EQ(file.block()->slots[0], QTR5PTIO_ywrotsql);
  EXPECT_EQ(write(file, "PRINT LINE", kAfter | kLines, 1), 0) << last_report();
  struct Answer {
    intptr_t answer;
    const char* report;
  };
  const Answer answers[] = {
      {-1, "39 *NO MEMOR*"}, {-5, "116 FCB       "}, {-12, "104 FONT      "}};
  for (const Answer& a : answers) {
    StreamDriver::write_answer = a.answer;
    EXPECT_EQ(write(file, "X", 0), -1);
    EXPECT_EQ(last_report(), a.report);
  }
  StreamDriver::write_answer = 0;
  ASSERT_EQ(close(file), 0) << last_report();
  ASSERT_GE(StreamDriver::calls.size(), 3u);
  EXPECT_EQ(StreamDriver::calls.front().first, 0) << "OPEN";
  EXPECT_EQ(StreamDriver::calls.back().first, 2) << "CLOSE";
}

TEST_F(LwStreamTest, ControlRecordsAreCheckedFirst) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("lw.txt"), 40);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  // A print control record whose identifier is wrong: result 102 with the
  // field's name, and the run unit ends (340).
  pcb_->vector.QTR5IOER = QTR5IOER;
  EXPECT_EXIT(write(file, "XX", 0x10), testing::ExitedWithCode(255), "");
}

}  // namespace
