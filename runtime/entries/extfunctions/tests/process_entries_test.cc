/*
 * Checks COB_EXIT_PROCESS by its effects and the id calls against the system's own answers. Kind 0
 * ends the process, so it runs in a forked child whose exit status the parent reads. Kind 1 goes
 * through the QTR1ABND slot, which the test replaces with a recorder that returns.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/extfunctions.h"

namespace {

using ProcessEntriesTest = core_testing::RunUnitTest;

TEST_F(ProcessEntriesTest, KindZeroEndsTheProcessWithTheCodesLowByte) {
  // 300 is 0x12C, whose low byte 0x2C is 44; the low byte of -1 is 255.
  const std::pair<int32_t, int> cases[] = {{300, 44}, {7, 7}, {-1, 255}};
  for (auto [code, status] : cases) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      COB_EXIT_PROCESS(0, code);
      // Reached only if the call returned; 99 matches no expected status, so the parent's check
      // fails.
      _exit(99);
    }
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), status) << code;
  }
}

PCB* abend_pcb = nullptr;
int32_t abend_kind = -1;
int32_t abend_code = 0;
void record_abnormal_end(PCB* pcb, int32_t kind, int32_t code) {
  abend_pcb = pcb;
  abend_kind = kind;
  abend_code = code;
}

TEST_F(ProcessEntriesTest, KindOneEndsTheRunUnitThroughTheAbnormalEndService) {
  pcb_->vector.QTR1ABND = record_abnormal_end;
  EXPECT_EQ(COB_EXIT_PROCESS(1, 12), 0) << "when the service returns";
  EXPECT_EQ(abend_pcb, pcb_);
  EXPECT_EQ(abend_kind, 2);
  EXPECT_EQ(static_cast<uint32_t>(abend_code), 0xE0009999u);
  EXPECT_EQ(COB_EXIT_PROCESS(2, 0), -1);
}

TEST_F(ProcessEntriesTest, IdsAreStoredAndAnswered) {
  uint32_t process = 0, thread = 0;
  EXPECT_EQ(COB_GET_PROCESSID(&process), getpid());
  EXPECT_EQ(process, static_cast<uint32_t>(getpid()));
  EXPECT_EQ(COB_GET_THREADID(&thread), gettid());
  EXPECT_EQ(thread, static_cast<uint32_t>(gettid()));
}

}  // namespace
