// Failures of the statements: the status mode, the messages with their
// inserts, the abnormal end outside status mode, and the faults mended (a
// session held by a failed open, a run unit ending inside a procedure).
#include "sort/statements/tests/statement_fixture.h"
#include "testing/scoped_env.h"

namespace sortstatements_testing {
namespace {

using testing_support::ScopedEnv;

constexpr uint8_t kReleaseAndReturn = kSortKeyProgramInput | kSortKeyReturn;

struct StatusSort : CompiledSort {
  StatusSort() : CompiledSort(true, 4, kSortFixedLength | kSortStatusMode, kReleaseAndReturn) { key(1, 4, 129); }
};

TEST_F(StatementTest, CallsOutOfOrderReportTheirMessagesInStatusMode) {
  StatusSort sort;
  ASSERT_EQ(sort.request(&area_, kSortStartRequest), 0);
  EXPECT_EQ(sort.status.sort_status, 0);
  EXPECT_EQ(QTR6RETN(&area_, &sort.block), nullptr);  // before the end of input
  EXPECT_EQ(sort.block.flags & kSortFailed, kSortFailed);
  EXPECT_EQ(sort.status.sort_status, 16);
  sort.status.sort_status = 0;  // the program goes on
  std::memcpy(sort.block.record_area, "abcd", 4);
  EXPECT_EQ(QTR6RELS(&area_, &sort.block, sort.block.record_area), 0);
  EXPECT_EQ(sort.block.flags & kSortFailed, 0);
  EXPECT_EQ(sort.request(&area_, kSortStartRequest), 96);  // a second start
  sort.status.sort_status = 0;
  sort.block.flags &= static_cast<uint8_t>(~kSortStartRequest);
  sort.request(&area_, kSortEndOfInput);
  EXPECT_EQ(QTR6RELS(&area_, &sort.block, sort.block.record_area), 98);  // after the end of input
  sort.status.sort_status = 0;
  EXPECT_NE(QTR6RETN(&area_, &sort.block), nullptr);
  EXPECT_EQ(QTR6RETN(&area_, &sort.block), nullptr);  // the end
  EXPECT_EQ(sort.block.flags & kSortFailed, 0);
  EXPECT_EQ(QTR6RETN(&area_, &sort.block), nullptr);  // after the end
  EXPECT_EQ(sort.request(&area_, kSortEndRequest), 0);
  EXPECT_EQ(messages(), (std::vector<std::string>{"609 I", "614 I", "608 I", "612 I"}));
}

TEST_F(StatementTest, AFailedStartFailsEveryLaterCallAtOnceAndKeepsStatus16) {
  StatusSort sort;
  sort.keys.items[0].item_type = 3;  // a type the sort library refuses
  EXPECT_EQ(sort.request(&area_, kSortStartRequest), 59);
  EXPECT_EQ(sort.status.sort_status, 16);
  EXPECT_EQ(QTR6RELS(&area_, &sort.block, sort.block.record_area), -1);
  EXPECT_EQ(QTR6RETN(&area_, &sort.block), nullptr);
  EXPECT_EQ(sort.status.sort_status, 16);
  EXPECT_EQ(sort.block.flags & kSortFailed, kSortFailed);
  EXPECT_EQ(sort.request(&area_, kSortEndRequest), 0);
  EXPECT_EQ(messages(), (std::vector<std::string>{"601 I|CODE=59", "601 I|CODE=59", "601 I|CODE=59"}));
}

TEST_F(StatementTest, EndOfInputAfterAFailedReleaseAsksTheSortLibrary) {
  // A work file that cannot be made ends the engine (the end of input then
  // finds no open engine: 101); a record too long leaves it open, and the
  // input ends normally.
  ScopedEnv a("RANOX_TMPDIR", nullptr), b("TEMP", nullptr), c("TMPDIR", nullptr), d("RANOX_MEMORY", "40000");
  struct Case {
    const char* what;
    uint8_t record_flags;
    uint32_t length;
    size_t records;
    int32_t end_of_input;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"no work file", kSortFixedLength | kSortStatusMode, 100, 1000, -1, {"601 I|CODE=214", "601 I|CODE=101"}},
      {"record too long", kSortStatusMode, 101, 1, 1, {"601 I|CODE=111"}},
  };
  for (const Case& test : cases) {
    messages().clear();
    CompiledSort sort(true, 100, test.record_flags, kReleaseAndReturn);
    sort.key(1, 4, 129);
    ASSERT_EQ(sort.request(&area_, kSortStartRequest), 0) << test.what;
    std::memset(sort.block.record_area, 'r', 100);
    sort.block.record_length = test.length;
    for (size_t i = 0; i < test.records && sort.status.sort_status == 0; ++i) {
      QTR6RELS(&area_, &sort.block, sort.block.record_area);
    }
    ASSERT_EQ(sort.status.sort_status, 16) << test.what;
    EXPECT_EQ(sort.request(&area_, kSortEndOfInput), test.end_of_input) << test.what;
    EXPECT_EQ(sort.status.sort_status, 16) << test.what;
    EXPECT_EQ(sort.request(&area_, kSortEndRequest), 0) << test.what;
    EXPECT_EQ(messages(), test.messages) << test.what;
  }
}

TEST_F(StatementTest, FailedOpensDoNotUseUpTheSortLibrarysSessions) {
  // The sort library holds a session after some failed opens: closed at
  // once, 150 failures leave room for the next SORT.
  for (int i = 0; i < 150; ++i) {
    StatusSort failing;
    failing.keys.items[0].item_type = 3;
    failing.request(&area_, kSortStartRequest);
    failing.request(&area_, kSortEndRequest);
  }
  messages().clear();
  CompiledSort sort(true, 1, kSortFixedLength, kReleaseAndReturn);
  sort.key(1, 1, 129);
  EXPECT_EQ(sort_records(sort, {"z", "y"}), (std::vector<std::string>{"y", "z"}));
  EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

TEST_F(StatementTest, OutsideStatusModeAFailureEndsTheRunUnitAndFreesTheLock) {
  CompiledSort sort(true, 4, kSortFixedLength, kReleaseAndReturn);
  sort.key(1, 4, 129);
  ASSERT_EQ(sort.request(&area_, kSortStartRequest), 0);
  try {
    QTR6RETN(&area_, &sort.block);
    FAIL() << "the run unit goes on";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 609);
  }
  EXPECT_EQ(messages(), (std::vector<std::string>{"609 U"}));
  EXPECT_EQ(sort.block.work_area->lock_held, 0);
}

TEST_F(StatementTest, AFailedFileIsNamedWhenTheStatementEnds) {
  StatusSort sort;
  ASSERT_EQ(sort.request(&area_, kSortStartRequest), 0);
  SortFailedFile file{8, "ORDERS.DATxxxx"};
  sort.block.failed_file = &file;
  EXPECT_EQ(sort.request(&area_, kSortEndRequest), 2);
  EXPECT_EQ(messages(), (std::vector<std::string>{"601 I|FILE=ORDERS.D"}));
}

TEST_F(StatementTest, RunUnitEndingInsideAProcedureClosesTheSessionAndFreesLock22) {
  CompiledSort sort(true, 4, kSortFixedLength, kReleaseAndReturn);
  sort.key(1, 4, 129);
  ASSERT_EQ(sort.request(&area_, kSortStartRequest), 0);
  SortWorkArea* work = sort.block.work_area;
  ASSERT_NE(work->result.handle, 0u);
  ASSERT_NE(rcb_->sort_statements, nullptr);
  rcb_->sort_statements->end_routine(rcb_);  // what STOP RUN calls
  EXPECT_EQ(work->result.handle, 0u) << "the session is closed";
  EXPECT_EQ(rcb_->sort_statements, nullptr);
  bool taken = false;
  std::thread other([&] {
    uint32_t error = 0;
    taken = pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, LOCK_SORT_MERGE, &error) == 0;
    if (taken) pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, LOCK_SORT_MERGE, &error);
  });
  other.join();
  EXPECT_TRUE(taken) << "lock 22 is free for another run unit";
}

}  // namespace
}  // namespace sortstatements_testing
