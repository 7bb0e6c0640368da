// QTR7EFLT's chain of filters, and the TRACE interruption filter in a
// traced child process that faults.

#include <signal.h>

#include <thread>

#include "platform/os/processes/process.h"
#include "runtime/checks/exception_filters/filter_chain.h"
#include "runtime/checks/tests/checks_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace runchecks_testing;

// The filters are plain functions with no test object to reach, so their calls go into this one
// list, which SetUp empties for each test.
std::vector<std::string>& filter_calls() {
  static std::vector<std::string> calls;
  return calls;
}
int32_t earliest(uint32_t code) {
  filter_calls().push_back("earliest " + std::to_string(code));
  return 0;
}
int32_t filter_a(uint32_t code) {
  filter_calls().push_back("A " + std::to_string(code));
  return 7;
}
int32_t filter_b(uint32_t) { return 8; }

class FilterChainTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    filter_calls().clear();
    // Set before a test installs anything, so the first install saves earliest; before_ keeps the
    // filter in force outside the test.
    before_ = platform::os::set_unhandled_exception_filter(earliest);
  }
  void TearDown() override {
    // The chain goes first: restoring it puts earliest back, so the other order would leave
    // earliest in force after the test.
    QTR7EFLT(pcb_, EFLT_RESTORE, 0, 0, 0);
    platform::os::set_unhandled_exception_filter(before_);
    ChecksTest::TearDown();
  }
  int32_t install(UnhandledExceptionFilter filter, int32_t* handle) {
    return QTR7EFLT(pcb_, EFLT_INSTALL, reinterpret_cast<intptr_t>(filter), reinterpret_cast<intptr_t>(handle), 0);
  }
  platform::os::ExceptionFilter before_ = nullptr;
};

TEST_F(FilterChainTest, RestoringPutsBackTheFilterBeforeTheFirstInstall) {
  int32_t a = 0, b = 0;
  ASSERT_EQ(install(filter_a, &a), 0);
  ASSERT_EQ(install(filter_b, &b), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(platform::os::unhandled_exception_filter(), filter_b);
  auto* chain = static_cast<FILTER_CHAIN*>(pcb_->debugging_filter_table);
  EXPECT_EQ(chain->head, 1);
  EXPECT_EQ(chain->tail, 2);
  EXPECT_EQ(chain->free, 3);
  int32_t result = -1;
  // Handle b is 2, whose entry saved the filter in force when filter_b was installed, so filter_a
  // gets code 5 and its 7 comes back through result.
  QTR7EFLT(pcb_, EFLT_CALL_SAVED, reinterpret_cast<intptr_t>(&result), reinterpret_cast<intptr_t>(&b), 5);
  EXPECT_EQ(result, 7) << "B's saved filter is A";
  QTR7EFLT(pcb_, EFLT_CALL_SAVED, reinterpret_cast<intptr_t>(&result), reinterpret_cast<intptr_t>(&a), 6);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(filter_calls(), (std::vector<std::string>{"A 5", "earliest 6"}));
  QTR7EFLT(pcb_, EFLT_RESTORE, 0, 0, 0);
  EXPECT_EQ(platform::os::unhandled_exception_filter(), earliest);
  EXPECT_EQ(pcb_->debugging_filter_table, nullptr);
  // Set to -1 again so that the 0 below must have been stored by the call; a still holds 1
  // although its chain is gone.
  result = -1;
  QTR7EFLT(pcb_, EFLT_CALL_SAVED, reinterpret_cast<intptr_t>(&result), reinterpret_cast<intptr_t>(&a), 6);
  EXPECT_EQ(result, 0) << "no chain, no call";
}

TEST_F(FilterChainTest, TheTwentyFirstFilterEndsTheRun) {
  int32_t handle = 0;
  // Each install takes an entry of its own even for the same filter, so the handles run from 1 to
  // 20, FILTER_CHAIN_CAPACITY.
  for (int i = 1; i <= 20; ++i) {
    ASSERT_EQ(install(filter_b, &handle), 0);
    EXPECT_EQ(handle, i);
  }
  try {
    install(filter_b, &handle);
    ADD_FAILURE();
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 874);
  }
  try {
    QTR7EFLT(pcb_, EFLT_ABEND, 0, 0, 0);
    ADD_FAILURE();
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 875);
  }
}

int32_t refuse_process_memory(PCB*, uint32_t request, void** where, uint32_t) {
  if (request & MEM_ALLOCATE) *where = nullptr;
  return (request & MEM_ALLOCATE) ? -1 : 0;
}

TEST_F(FilterChainTest, NoStorageForTheChain) {
  pcb_->vector.QTR1MEMO = refuse_process_memory;
  int32_t handle = 0;
  EXPECT_EQ(install(filter_a, &handle), -1);
  EXPECT_EQ(platform::os::unhandled_exception_filter(), earliest);
}

TEST_F(FilterChainTest, AnExceptionOnAThreadWithoutARunUnitWritesNothing) {
  int32_t handle = 0;
  ASSERT_EQ(install(runchecks::interruption_filter, &handle), 0);
  pcb_->trace_filter_handle = handle;
  int32_t result = -1;
  // The run unit belongs to the test's own thread, so here GRCB_QUERY gives null and the filter
  // returns 0 before it writes a line, calls the saved filter or takes the chain down.
  std::thread([&] { result = runchecks::interruption_filter(0xC0000005); }).join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(filter_calls().empty());
  EXPECT_NE(pcb_->debugging_filter_table, nullptr) << "the chain stays";
}

int32_t earlier_handler(uint32_t code) {
  fprintf(stderr, "earlier handler %X\n", code);
  return 0;
}

// A traced child process that faults: the interruption line, then the
// filter TRACE replaced, then the death by the signal.
TEST_F(FilterChainTest, ATracedProcessThatFaultsLeavesAnInterruptionLine) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv name("@ZEV_TRACE_FILE", dir.file("fault").c_str());
  GTEST_FLAG_SET(death_test_style, "fast");
  // Runs in the child that EXPECT_EXIT starts, so the signal does not end the test process. The
  // fast style forks without starting the program again, which lets the child use pcb_ and rcb_ as
  // SetUp left them.
  auto fault = [this] {
    platform::os::set_unhandled_exception_filter(earlier_handler);
    pcb_->process_id = 0x1234;
    pcb_->trace_count = 100;
    TRACE_REQUEST_RECORD heading{TRACE_LINE_HEADING, TRACE_ANSI, 4, "HEAD", 0};
    QTR1SSTR(rcb_, SSTR_OPEN, &heading);
    // The handle must land in trace_filter_handle, because interruption_filter passes that field
    // to EFLT_CALL_SAVED to reach earlier_handler.
    QTR7EFLT(pcb_, EFLT_INSTALL, reinterpret_cast<intptr_t>(&runchecks::interruption_filter),
             reinterpret_cast<intptr_t>(&pcb_->trace_filter_handle), 0);
    raise(SIGSEGV);
  };
  EXPECT_EXIT(fault(),
      testing::KilledBySignal(SIGSEGV), "earlier handler C0000005");
  std::string file = testing_support::read_file(dir.file("fault.trc"));
  // The thread id differs between runs, so only its shape is checked: past the five characters of
  // ",TID=" come eight hexadecimal digits and CR LF, 10 bytes in all.
  std::string tid_part = file.substr(file.find(",TID=") + 5);
  EXPECT_EQ(file.substr(0, file.find(",TID=")),
            "HEAD\r\n\r\nTRACE INFORMATION\r\n\r\n         1    THE INTERRUPTION WAS OCCURRED.PID=00001234");
  EXPECT_EQ(tid_part.size(), 10u);
  EXPECT_EQ(tid_part.substr(8), "\r\n");
}

}  // namespace
