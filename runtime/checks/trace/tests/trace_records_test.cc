// QTR7TRCE's lines as they reach the trace file: heading, entries,
// procedures, statements, held positions and the end of a thread.

#include <filesystem>
#include <regex>
#include <thread>

#include "platform/os/processes/process.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/tests/checks_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace runchecks_testing;

// Sends QTR7TRCE the requests a traced program would make and compares the text that reaches
// run.trc, so the stack, the building of lines and the file writing are tested together. SetUp
// points the trace file into a temporary directory, and lines() and heading() read it back. Line
// numbers belong to the expected text because a held position line gets its number only when
// something is written after it. TearDown ends the run unit before the process, since the
// EXIT-THREAD line needs a file that is still open.
class TraceRecordsTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    name_ = std::make_unique<testing_support::ScopedEnv>("@ZEV_TRACE_FILE", dir_.file("run").c_str());
    // Far more records than these tests write, so no generation switch moves lines out of run.trc.
    pcb_->trace_count = 1000;
    pcb_->process_id = 0xABC;
  }
  void TearDown() override {
    if (rcb_->trace_control) QTR7TRCE(rcb_, TRCE_RUN_UNIT_END, 0);
    QTR7TRCE(pcb_, TRCE_PROCESS_END, 0);
    QTR7EFLT(pcb_, EFLT_RESTORE, 0, 0, 0);
    // Clears RCB_TRACE_UNAVAILABLE, which the test with the unusable file leaves set.
    rcb_->debugging_flags = 0;
    ChecksTest::TearDown();
  }
  // The file's numbered lines, the thread id shown as "T".
  std::vector<std::string> lines() {
    std::string file = testing_support::read_file(dir_.file("run.trc"));
    std::string tid = "TID=" + runchecks::hex8(platform::os::thread_id());
    std::vector<std::string> out;
    size_t at = file.find("TRACE INFORMATION\r\n\r\n");
    if (at == std::string::npos) return out;
    // The marker is 17 letters and blanks plus two CR LF pairs, 21 characters in all, so the body
    // starts at the first numbered line.
    std::string body = file.substr(at + 21);
    for (size_t start = 0, end; (end = body.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::string line = body.substr(start, end - start);
      // Replaces the calling thread's id only; an id written by another thread stays in the line.
      // The loop ends because "T" cannot contain the longer text it replaces.
      for (size_t t; (t = line.find(tid)) != std::string::npos;) line.replace(t, tid.size(), "T");
      out.push_back(line);
    }
    return out;
  }
  std::string heading() {
    std::string file = testing_support::read_file(dir_.file("run.trc"));
    return file.substr(0, file.find("\r\n"));
  }
  // The line number is stored in three bytes, lowest first: 125 becomes 7D 00 00.
  LINE_POSITION position(uint16_t copy_book, uint32_t line, uint16_t statement) {
    return {copy_book, {uint8_t(line), uint8_t(line >> 8), uint8_t(line >> 16)}, statement};
  }
  intptr_t word(const void* p) { return reinterpret_cast<intptr_t>(p); }

  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::ScopedEnv> name_;
};

TEST_F(TraceRecordsTest, AProgramsEntryProceduresStatementsAndReturn) {
  DebugProgram program(one_unit(), false, 100, {"PARA-1", "PARA-2"});
  PROGRAM_CONTROL_AREA area = program_area(program, "PAYROLL", PCA_AID_TRACE);
  ASSERT_EQ(QTR7TRCE(&area, TRCE_PROGRAM_ENTERED, 0), 0);
  QTR7TRCE(&area, TRCE_PROCEDURE_ENTERED, 2);
  LINE_POSITION a = position(0, 125, 2), b = position(3, 17, 0), c = position(0, 126, 1);
  QTR7TRCE(&area, TRCE_STATEMENT, word(&a));
  QTR7TRCE(&area, TRCE_STATEMENT, word(&b));
  QTR7TRCE(&area, TRCE_PROCEDURE_LEFT, 0);
  QTR7TRCE(&area, TRCE_STATEMENT, word(&c));
  QTR7TRCE(&area, TRCE_PROGRAM_LEFT, 0);  // the last event: no position line
  QTR7TRCE(rcb_, TRCE_RUN_UNIT_END, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "         1  PAYROLL    DATE 2009-06-25  TIME 10:11:12  T",
                         "         2  PAYROLL(PARA-2) T",
                         "         3             125.2 T",
                         "         4            3-17 T",
                         "         5  PAYROLL T",
                         "         6             126.1 T",
                         "         7      EXIT-THREAD T",
                     }));
  std::string head = heading();
  // 48 columns of padded title, 15 for the date, 15 for the time with its two leading blanks, and
  // 14 for the process id give 92.
  EXPECT_EQ(head.size(), 92u);
  EXPECT_TRUE(std::regex_match(head, std::regex("Quorvane DEBUG INFORMATION {22}DATE \\d{4}-\\d\\d-\\d\\d  "
                                                "TIME \\d\\d:\\d\\d:\\d\\d  PID=00000ABC")))
      << head;
  EXPECT_EQ(rcb_->trace_control, nullptr);
  EXPECT_FALSE(rcb_->services_used & RCB_USED_TRACE);
  // This bit belongs to the process and outlives the run unit; TRCE_PROCESS_END clears it.
  EXPECT_TRUE(pcb_->services_used & PCB_USED_TRACE_OUTPUT);
  EXPECT_NE(pcb_->debugging_filter_table, nullptr) << "the interruption filter is installed";
}

TEST_F(TraceRecordsTest, TheEleventhEntryOpensASecondChunk) {
  DebugProgram program(one_unit(), false);
  std::vector<PROGRAM_CONTROL_AREA> areas;
  std::vector<std::string> names;
  // The names are complete before c_str() is taken, as a growing vector would move the strings and
  // leave earlier pointers dangling.
  for (int i = 0; i < 11; ++i) names.push_back("P" + std::to_string(i + 1));
  for (int i = 0; i < 11; ++i) areas.push_back(program_area(program, names[i].c_str(), PCA_AID_TRACE));
  for (auto& area : areas) QTR7TRCE(&area, TRCE_PROGRAM_ENTERED, 0);
  auto* control = static_cast<TRCC_BLOCK*>(rcb_->trace_control);
  ASSERT_NE(control->first_chunk->next, nullptr);
  EXPECT_EQ(control->current_chunk, control->first_chunk->next);
  // top is an index, so 0 means one entry in the new chunk: ten fit into the first.
  EXPECT_EQ(control->current_chunk->top, 0);
  QTR7TRCE(&areas[10], TRCE_PROGRAM_LEFT, 0);
  EXPECT_EQ(control->current_chunk, control->first_chunk);
  LINE_POSITION at = position(0, 5, 0);
  QTR7TRCE(&areas[9], TRCE_STATEMENT, word(&at));
  auto all = lines();
  ASSERT_GE(all.size(), 2u);
  // Eleven entries took numbers 1 to 11. The held return to P10 becomes 12 once the statement, 13,
  // is written.
  EXPECT_EQ(all[all.size() - 2], "        12  P10 T");
  EXPECT_EQ(all.back(), "        13               5 T");
}

TEST_F(TraceRecordsTest, AProcedureExitInsideAMethodNamesTheClassAndMethod) {
  DebugProgram program(one_unit(UNIT_METHOD), false, 100, {"PROC"});
  PROGRAM_CONTROL_AREA method = program_area(program, "M1", PCA_AID_TRACE);
  method.method_flags = PCA_METHOD;
  method.class_name = "CLS";
  method.class_name_length = 3;
  // Without a debug block there is no compile stamp and no procedure name. A method's entry line
  // then runs straight into the thread id, and the procedure shows as "M1()".
  method.debug_block = nullptr;
  QTR7TRCE(&method, TRCE_PROGRAM_ENTERED, 0);
  QTR7TRCE(&method, TRCE_PROCEDURE_ENTERED, 1);
  // Inside a method the procedure is pushed as a method entry, so the pop uncovers "CLS[M1]" and
  // the held line has no parentheses.
  QTR7TRCE(&method, TRCE_PROCEDURE_LEFT, 0);
  LINE_POSITION at = position(0, 9, 0);
  QTR7TRCE(&method, TRCE_STATEMENT, word(&at));
  EXPECT_EQ(lines(), (std::vector<std::string>{"         1  CLS[M1]T", "         2  M1() T", "         3  CLS[M1] T",
                                               "         4               9 T"}));
}

TEST_F(TraceRecordsTest, AnUnusableTraceFileIsReportedOnce) {
  // The directory "missing" does not exist, so creating the file fails. This value hides the
  // fixture's own until the test ends.
  testing_support::ScopedEnv name("@ZEV_TRACE_FILE", dir_.file("missing/run").c_str());
  DebugProgram program(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(program, "P", PCA_AID_TRACE);
  EXPECT_EQ(QTR7TRCE(&area, TRCE_PROGRAM_ENTERED, 0), 0);
  // Returns at the RCB_TRACE_UNAVAILABLE test without another attempt to open, which is why one
  // message is expected below.
  EXPECT_EQ(QTR7TRCE(&area, TRCE_PROGRAM_ENTERED, 0), 0);
  EXPECT_EQ(QTR7TRCE(rcb_, TRCE_QUERY, 0), 4);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_TRUE(std::regex_match(messages()[0], std::regex("725 TRACE\\|ERRCD=0x[0-9A-F]+"))) << messages()[0];
  EXPECT_EQ(rcb_->trace_control, nullptr);
}

TEST_F(TraceRecordsTest, ASecondThreadWritesNoHeadingAndItsOwnThreadId) {
  pcb_->single_thread = 0;
  DebugProgram program(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(program, "MAIN", PCA_AID_TRACE);
  area.debug_block = nullptr;
  QTR7TRCE(&area, TRCE_PROGRAM_ENTERED, 0);
  std::string other_tid;
  std::thread([&] {
    // A second run unit on the same PCB: it has its own trace stack but shares the file and the
    // running line number.
    RCB other{};
    std::memcpy(other.eye_catcher, "RCB", 4);
    other.pcb = pcb_;
    PROGRAM_CONTROL_AREA second = area;
    second.rcb = &other;
    second.program_name = "SUB";
    second.name_length = 3;
    QTR7TRCE(&second, TRCE_PROGRAM_ENTERED, 0);
    // Must be sent from this thread, because the line shows the id of whichever thread makes the
    // request.
    QTR7TRCE(&other, TRCE_RUN_UNIT_END, 0);
    QTR1TMEM(&other, MEM_RELEASE_ALL, nullptr, 0);
    other_tid = "TID=" + runchecks::hex8(platform::os::thread_id());
  }).join();
  auto all = lines();
  EXPECT_EQ(all, (std::vector<std::string>{"         1  MAIN T", "         2  SUB " + other_tid,
                                           "         3      EXIT-THREAD " + other_tid}));
  std::string file = testing_support::read_file(dir_.file("run.trc"));
  // The search starts at 1 to skip the heading at the very start of the file.
  EXPECT_EQ(file.find("Quorvane", 1), std::string::npos) << "one heading";
}

TEST_F(TraceRecordsTest, ChecksAndUnknownRequests) {
  DebugProgram program(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(program, "P", PCA_AID_TRACE);
  EXPECT_EQ(QTR7TRCE(rcb_, TRCE_QUERY, 0), 0) << "before the first entry";
  QTR7TRCE(&area, TRCE_PROGRAM_ENTERED, 0);
  static_cast<TRCC_BLOCK*>(rcb_->trace_control)->current_chunk->eye_catcher[0] = 'X';
  try {
    QTR7TRCE(&area, TRCE_PROCEDURE_LEFT, 0);
    ADD_FAILURE();
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 704);
  }
  // Repaired so that the next request gets past the stack check and reaches the damaged debug
  // block.
  static_cast<TRCC_BLOCK*>(rcb_->trace_control)->current_chunk->eye_catcher[0] = 'T';
  program.block().eye_catcher[0] = '?';
  EXPECT_THROW(QTR7TRCE(&area, TRCE_PROGRAM_LEFT, 0), AbnormalEnd);
  EXPECT_EQ(static_cast<TRCC_BLOCK*>(rcb_->trace_control)->error_code, DBGC_DAMAGED_DEBUG_BLOCK);
  try {
    // No request has this number, so it ends in the switch's default before the area is looked at.
    QTR7TRCE(&area, 30, 0);
    ADD_FAILURE();
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 899);
  }
  EXPECT_EQ(rcb_->internal_error_detail, 22);
}

}  // namespace
