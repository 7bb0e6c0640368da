// The end of presentation files: CLOSE and CLOSE WITH LOCK, a CLOSE that
// fails and leaves the file blocked, the close of the listed open files
// (request 5), the close of files left open at STOP RUN and at the end of
// the runtime, and record operations on files that are not open for them.
#include <sys/wait.h>
#include <unistd.h>

#include "print/files/spooldriver/spool_driver.h"
#include "print/files/spooldriver/tests/spool_test_fixture.h"

namespace {

using namespace spool_testing;
using recdrivers_testing::reports;

constexpr uint8_t kWithLock = 0x08;

// The step through void (*)() is the usual way to cast between unlike function types without a
// compiler warning. The result serves for comparison with the control block's slots.
FileOperation main_entry() { return reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5XSPS)); }

// The reports of files closed at the end of the run (request 0x202 with
// the work area) beside those of statements (256 with the control block).
struct EndReports {
  // Holds addresses of work areas, not copies, so an entry may be read through only while its file
  // still has that area.
  static inline std::vector<std::pair<int32_t, FileWorkArea*>> made;
  static int32_t service(PROGRAM_CONTROL_AREA* area, int32_t request, void* block) {
    // Statement reports go on to the shared recorder, so reports() keeps working beside this list.
    if (request != 0x202) return recdrivers_testing::record_report(area, request, block);
    made.emplace_back(request, static_cast<FileWorkArea*>(block));
    return 3;
  }
};

class SpoolCloseTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    // The list is static and outlives each test object, so it has to be emptied before every test.
    EndReports::made.clear();
    pcb_->vector.QTR5IOER = EndReports::service;
  }
};

TEST_F(SpoolCloseTest, CloseWithLockReleasesAndLocksTheFile) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  ASSERT_EQ(open({&file}), 0);
  // Taken while the file is open, because CLOSE drops the work area; afterwards it is compared as
  // an address and not followed.
  PSCA* psca = &file.work()->psca;
  file.block()->statement_code = FILE_CLOSE;
  file.block()->phrase_flags = kWithLock;
  script({.detail = "0007"});
  ASSERT_EQ(close({&file}), 0);
  ASSERT_EQ(calls().size(), 2u);
  Call c = calls()[1];
  EXPECT_EQ(c.entry, 'C');
  EXPECT_EQ(c.address, psca);
  EXPECT_TRUE(c.violations.empty()) << c.violations[0];
  EXPECT_EQ(c.psca.run_flags & PSCA_RUN_CLOSE_AT_END, 0);
  FileControlBlock* b = file.block();
  // Masking both bits checks two things at once: the lock is set and the file no longer counts as
  // open.
  EXPECT_EQ(b->state_flags & (FCB_OPEN | FCB_CLOSED_WITH_LOCK), FCB_CLOSED_WITH_LOCK);
  EXPECT_EQ(b->work_area, nullptr);
  // Both slots lead back to the driver's main entry, as the routines for an open file no longer
  // apply.
  EXPECT_EQ(b->slots[0], main_entry());
  EXPECT_EQ(b->slots[1], main_entry());
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_EQ(file.detail_code(), "0007");
  EXPECT_TRUE(reports().empty());

  b->statement_code = FILE_OPEN;
  // The request answers 0 even though this file fails; the refusal shows up in the report alone.
  // Tests here therefore check reports() and do not rely on the return value.
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 26);
}

TEST_F(SpoolCloseTest, CloseOfAFileNeverOpened) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  ASSERT_EQ(close({&file}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 30);
  EXPECT_EQ(reports()[0].detail, "NOT-OPENED");
  // @ZEV_FILE_DUP_CLOSE=YES: accepted without a word.
  reports().clear();
  pcb_->file_flags |= 0x40;
  ASSERT_EQ(close({&file}), 0);
  EXPECT_TRUE(reports().empty());
  // The list was not reset in between, so this covers both CLOSEs: neither the reported one nor
  // the silent one reached the dispatcher.
  EXPECT_TRUE(calls().empty());
}

TEST_F(SpoolCloseTest, FailedCloseLeavesTheFileBlocked) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 3);
  ASSERT_EQ(open({&file}), 0);
  file.block()->statement_code = FILE_CLOSE;
  // The scripted detail code comes back in the report's detail, here as "ERRCD=0077".
  script({.result = -1, .detail = "0077", .status = "30"});
  ASSERT_EQ(close({&file}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 1);
  EXPECT_EQ(reports()[0].detail, "ERRCD=0077");
  spooldriver::SpoolFileArea* work = file.work();
  ASSERT_NE(work, nullptr);
  // After a failed CLOSE the file keeps its work area and stays marked open, with the busy bit
  // added; that bit is what blocks the operations below.
  EXPECT_TRUE(work->header.state_flags & FWA_BUSY);
  EXPECT_TRUE(file.block()->state_flags & FCB_OPEN);

  struct Case {
    const char* what;
    int16_t result;
  } cases[] = {{"WRITE", 52}, {"OPEN", 51}, {"CLOSE", 51}};
  // The block lasts through all three rounds. WRITE goes in through a slot and gets 52, while OPEN
  // and CLOSE go in as requests and get 51.
  for (const Case& k : cases) {
    reports().clear();
    std::string what = k.what;
    if (what == "WRITE") {
      file.block()->statement_code = FILE_WRITE;
      file.block()->slots[0](&area_, file.block());
    } else {
      request(what == "OPEN" ? DRIVER_OPEN : DRIVER_CLOSE, {&file});
    }
    ASSERT_EQ(reports().size(), 1u) << k.what;
    EXPECT_EQ(reports()[0].result, k.result) << k.what;
    EXPECT_EQ(reports()[0].detail, "BLKED-FILE") << k.what;
  }
  // The two calls are the first OPEN and the CLOSE that failed.
  EXPECT_EQ(calls().size(), 2u) << "a blocked file reaches no dispatcher";
  EXPECT_EQ(work->header.close_routine(rcb_, &work->header, FWA_CLOSE_RUN_UNIT), 0);
  EXPECT_EQ(pcb_->open_files, &work->header) << "the close at the end leaves a blocked file alone";
  // Clearing the bit by hand lets the close at the process's end take the area off the list. The
  // cast is needed because ~ widens the flag to int.
  work->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  EXPECT_EQ(work->header.close_routine(pcb_, &work->header, FWA_CLOSE_PROCESS), 0);
  EXPECT_EQ(pcb_->open_files, nullptr);
}

TEST_F(SpoolCloseTest, FailedCloseMayAskForTheRelease) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 3);
  ASSERT_EQ(open({&file}), 0);
  // The same kind of failure as in the test before, but the answer also sets the release flag in
  // the extension. The failure is still reported, yet the work area goes and the file is no longer
  // open or blocked.
  script({.result = -2, .error_code = 25, .font_flags = PSCA_RELEASE_ON_CLOSE_FAILURE});
  ASSERT_EQ(close({&file}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 134);
  EXPECT_EQ(file.block()->work_area, nullptr);
  EXPECT_FALSE(file.block()->state_flags & FCB_OPEN);
  EXPECT_EQ(pcb_->open_files, nullptr);
}

TEST_F(SpoolCloseTest, RequestFiveClosesTheOpenFilesAndReportsAtTheEnd) {
  SpoolFile good(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "GOOD", 3);
  SpoolFile bad(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "BAD", 3);
  SpoolFile never(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "NEVER", 3);
  ASSERT_EQ(open({&good, &bad}), 0);
  // Scripted after the OPENs, so these two answers go to the CLOSEs in the order of the request:
  // the first to good, the second to bad.
  script({});
  script({.result = -1, .detail = "1234", .status = "ZZ"});
  ASSERT_EQ(request(DRIVER_CLOSE_OPEN_FILES, {&good, &bad, &never}), 0);
  EXPECT_EQ(calls().size(), 4u) << "two OPENs, two CLOSEs: the file never opened is passed over";
  EXPECT_EQ(good.block()->work_area, nullptr);
  ASSERT_NE(bad.work(), nullptr);
  EXPECT_TRUE(reports().empty()) << "no statement report";
  ASSERT_EQ(EndReports::made.size(), 1u);
  // The end report carries the work area, not the control block, and the message number and
  // letters are read from its header.
  EXPECT_EQ(EndReports::made[0].second, &bad.work()->header);
  EXPECT_EQ(bad.work()->header.end_message, 302);
  EXPECT_EQ(std::string(bad.work()->header.end_letters, 2), "UC");
  // The file whose CLOSE failed is blocked and still listed, so the bit must be cleared before the
  // last close can release it.
  bad.work()->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  EXPECT_EQ(bad.work()->header.close_routine(pcb_, &bad.work()->header, FWA_CLOSE_PROCESS), 0);
}

TEST_F(SpoolCloseTest, FilesLeftOpenAreClosedAtTheEnd) {
  for (int32_t code : {FWA_CLOSE_RUN_UNIT, FWA_CLOSE_PROCESS}) {
    // Each round must start from an empty list, since calls()[1] is taken to be the CLOSE that
    // follows this round's OPEN.
    recording_dispatch_reset();
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "LEFT", 3);
    if (code == FWA_CLOSE_RUN_UNIT) file.block()->option_byte = 0x20;
    ASSERT_EQ(open({&file}), 0);
    FileWorkArea* header = &file.work()->header;
    // The owner has to go with the code: the run unit's block for the run unit's end, the
    // process's block for the process's end.
    void* owner = code == FWA_CLOSE_PROCESS ? static_cast<void*>(pcb_) : static_cast<void*>(rcb_);
    // The CLOSE fails here too, but at the end of the run the file is not kept: one end report is
    // made and both lists are empty afterwards.
    script({.result = -1, .status = "90"});
    EXPECT_EQ(header->close_routine(owner, header, code), 0);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].entry, 'C');
    EXPECT_EQ(calls()[1].psca.run_flags & PSCA_RUN_CLOSE_AT_END, PSCA_RUN_CLOSE_AT_END);
    ASSERT_EQ(EndReports::made.size(), 1u) << code;
    EndReports::made.clear();
    EXPECT_EQ(rcb_->open_files, nullptr);
    EXPECT_EQ(pcb_->open_files, nullptr);
  }
  // A process that is detaching calls no other library: the area just goes.
  recording_dispatch_reset();
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "LEFT", 3);
  ASSERT_EQ(open({&file}), 0);
  pcb_->state_flags |= PCB_STATE_DETACHING;
  EXPECT_EQ(file.work()->header.close_routine(pcb_, &file.work()->header, FWA_CLOSE_PROCESS), 0);
  // The one call is the OPEN; the area left the list without a CLOSE being sent.
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(pcb_->open_files, nullptr);
}

// The end of the runtime of a process (in a child): the file left open is
// closed, then the dispatcher freed.
TEST_F(SpoolCloseTest, EndOfTheRuntimeClosesThenFreesTheDispatcher) {
  // Ending the runtime tears down state the fixture still needs, so it happens in a child. The
  // recorder's state is copied by the fork, so the child reads its own calls and frees.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "LEFT", 3);
    // No assertion is made in the child, since a failure recorded there would not reach the
    // parent; the exit code carries the verdict, 0 for success and 6 otherwise.
    open({&file});
    pcb_->state_flags |= PCB_STATE_STARTED;
    pcb_->services_used |= 0x8000;  // files were used, as the file set-up records
    QTR1TCPE(pcb_);
    std::vector<Call> seen = calls();
    bool closed = seen.size() == 2 && seen[1].entry == 'C' && (seen[1].psca.run_flags & PSCA_RUN_CLOSE_AT_END);
    ::_exit(closed && recording_dispatch_frees(nullptr) == 1 && pcb_->presentation_area == nullptr ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Checked first because the exit status means something only after a normal exit, not after a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SpoolCloseTest, RecordOperationsOnFilesNotOpenForThem) {
  // The first four cases use a file that was never opened, the last two an open file whose mode
  // does not allow the operation. READ gives 36 both ways, so the detail is what tells the two
  // causes apart.
  struct Case {
    uint8_t statement;
    bool open;
    int16_t result;
    const char* detail;
  } cases[] = {
      {FILE_WRITE, false, 37, "NOT-OPENED"}, {FILE_READ, false, 36, "NOT-OPENED"},
      {FILE_START, false, 36, "NOT-OPENED"}, {FILE_DELETE, false, 38, "NOT-OPENED"},
      {FILE_REWRITE, true, 38, "OPEN-MODE "}, {FILE_READ, true, 36, "OPEN-MODE "},
  };
  for (const Case& k : cases) {
    reports().clear();
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 3);
    if (k.open) {
      ASSERT_EQ(open({&file}), 0);
    }
    file.block()->statement_code = k.statement;
    // Unlike the requests, a record operation shows its failure in the return value as well.
    EXPECT_EQ(file.block()->slots[1](&area_, file.block()), -1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].result, k.result) << int(k.statement);
    EXPECT_EQ(reports()[0].detail, k.detail) << int(k.statement);
    if (k.open) {
      ASSERT_EQ(close({&file}), 0);
    }
  }
  // A report the program does not take ends the run; so do requests 3 and 4.
  pcb_->vector.QTR5IOER = [](PROGRAM_CONTROL_AREA*, int32_t, void*) { return 0; };
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 3);
  file.block()->statement_code = FILE_WRITE;
  // EXPECT_EXIT runs the statement in a child process and matches "0550" against its error output,
  // so the test survives the end of the run and can use the same file for all three checks.
  EXPECT_EXIT(file.block()->slots[0](&area_, file.block()), testing::ExitedWithCode(255), "0550");
  EXPECT_EXIT(request(3, {&file}), testing::ExitedWithCode(255), "0550");
  EXPECT_EXIT(request(4, {&file}), testing::ExitedWithCode(255), "0550");
}

}  // namespace
