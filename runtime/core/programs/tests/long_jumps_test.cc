// Long jumps across nested programs: the programs between the jump and its
// target leave through their GOBACK points, and only buffers CBL_SETJMP
// filled for frames still active are jumped to.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/child_exit.h"
#include "testing/compiled_program.h"

namespace {

using testing_support::call_program;
using testing_support::ProgramContext;
using testing_support::ProgramImage;

class LongJumpTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    testing_support::end_forked_children_at_once();
  }
};
using LongJumpDeathTest = LongJumpTest;

// Not inlined: the frame that fills the buffer must stay while it is used.
[[gnu::noinline]] int64_t fill(CBL_JUMP_BUFFER* buffer) { return CBL_SETJMP(buffer); }

TEST_F(LongJumpTest, JumpAcrossNestedProgramsUnwindsThemToTheTarget) {
  ProgramImage main_program("JUMPMAIN"), sub("JUMPSUB"), inner("JUMPIN");
  // These are changed after CBL_SETJMP has filled the buffer and read after the jump, so volatile
  // keeps the compiler from working with older values held in registers.
  volatile int after_inner = 0, landings = 0;
  volatile int64_t landed_with = -1;
  call_program(main_program, [&](ProgramContext& main) -> uint64_t {
    CBL_JUMP_BUFFER buffer{};
    int64_t result = CBL_SETJMP(&buffer);
    // The first return gives 0 and goes on to the nested calls. The jump returns here a second
    // time with a nonzero result, and this branch ends the program, so the code after the nested
    // calls is skipped.
    if (result != 0) {
      landings = landings + 1;
      landed_with = result;
      RCB* rcb = main.area->rcb;
      EXPECT_EQ(rcb->current_frame, &main.frame->cbl) << "the programs in between have left";
      EXPECT_EQ(rcb->program_control_area, main.area);
      EXPECT_FALSE(rcb->flags & RCB_LONG_JUMP_PENDING);
      return 0;
    }
    call_program(sub, [&](ProgramContext&) -> uint64_t {
      call_program(inner, [&](ProgramContext&) -> uint64_t {
        // If 0 arrived unchanged, the landing would look like the first return and the nested
        // calls would start again.
        CBL_LONGJMP(&buffer, 0);
        ADD_FAILURE() << "not reached";
        return 0;
      });
      after_inner = after_inner + 1;
      return 0;
    });
    after_inner = after_inner + 1;
    return 0;
  });
  EXPECT_EQ(landings, 1);
  EXPECT_EQ(landed_with, 1) << "a value of 0 arrives as 1";
  EXPECT_EQ(after_inner, 0);
}

TEST_F(LongJumpTest, JumpWithinTheCurrentProgramAndRefusedBuffers) {
  ProgramImage main_program("JUMPONE");
  call_program(main_program, [&](ProgramContext&) -> uint64_t {
    CBL_JUMP_BUFFER buffer{};
    volatile int passes = 0;
    int64_t result = CBL_SETJMP(&buffer);
    passes = passes + 1;
    // Pass 1 jumps with 41 and pass 2 with 42; pass 3 finds passes at 3 and goes on, so the last
    // result is 42.
    if (passes < 3) CBL_LONGJMP(&buffer, 40 + passes);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(passes, 3);

    CBL_JUMP_BUFFER never_filled{};
    EXPECT_EQ(CBL_LONGJMP(&never_filled, 5), -1);
    CBL_JUMP_BUFFER changed = buffer;
    EXPECT_EQ(CBL_LONGJMP(&changed, 5), -1) << "a copy is not a buffer CBL_SETJMP filled";
    // The original is changed only after the copy has been taken and tried, because from here on
    // it is refused itself.
    buffer.return_address += 4;
    EXPECT_EQ(CBL_LONGJMP(&buffer, 5), -1) << "a buffer changed since";

    CBL_JUMP_BUFFER returned{};
    // The contents stay as CBL_SETJMP left them; the refusal rests on the frame of fill being
    // gone.
    fill(&returned);
    EXPECT_EQ(CBL_LONGJMP(&returned, 5), -1) << "its frame has returned";
    return 0;
  });
  CBL_JUMP_BUFFER buffer{};
  if (CBL_SETJMP(&buffer) == 0) {
    EXPECT_EQ(CBL_LONGJMP(&buffer, 1), -1) << "no run unit";
  }
}

TEST_F(LongJumpDeathTest, AnOldProgramInBetweenEndsTheRun) {
  // The second argument is the format level: JUMPOLD has 60, JUMPMAIN the default of 70.
  ProgramImage main_program("JUMPMAIN"), old("JUMPOLD", 60);
  EXPECT_EXIT(call_program(main_program, [&](ProgramContext&) -> uint64_t {
                CBL_JUMP_BUFFER buffer{};
                // A jump that landed would return 0 from here, and the expected exit code 255
                // would not appear.
                if (CBL_SETJMP(&buffer) != 0) return 0;
                call_program(old, [&](ProgramContext&) -> uint64_t {
                  CBL_LONGJMP(&buffer, 1);
                  return 0;
                });
                return 0;
              }),
              testing::ExitedWithCode(255), "QTR0099I-U .*CODE=0187");
}

}  // namespace
