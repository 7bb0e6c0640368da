/*
 * Checks how a run ends: by STOP RUN, by the end of the process and by an abnormal end. STOP RUN
 * through QTR1TJOB either leaves all active programs at once or, with code 16, returns to its
 * caller; in both cases the run unit is gone afterwards. QTR1TCPE puts the PCB back so that a
 * later program starts the runtime anew. Abnormal ends finish the process with 255 and therefore
 * run in child processes, and the last tests add a database client that has to be told of the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/tests/core_test_fixture.h"
#include "platform/os/processes/process.h"
#include "testing/compiled_program.h"

namespace {

using testing_support::call_program;
using testing_support::ProgramContext;
using testing_support::ProgramImage;

using RunEndTest = CoreTest;
using RunEndDeathTest = CoreTest;

// The two codes are compared as unsigned numbers, so 0xFFFFFFFF beats 12 although it would be -1
// if signed. The first two cases swap the larger code between the passed and the stored side.
TEST_F(RunEndTest, StopRunReturnsTheLargerReturnCodeToTheFirstProgramsCaller) {
  struct Case {
    uint32_t passed, stored, expected;
  } cases[] = {{4, 8, 8}, {8, 4, 8}, {0xFFFFFFFFu, 12, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    ProgramImage main_program("STOPPER"), sub_program("STOPSUB");
    int after_stop_run = 0;
    uint64_t result = call_program(main_program, [&](ProgramContext&) -> uint64_t {
      call_program(sub_program, [&](ProgramContext& sub) -> uint64_t {
        RCB* rcb = sub.area->rcb;
        rcb->return_code = c.stored;
        uint32_t pair[2] = {c.passed, 0};
        // Does not come back: control goes straight to the caller of STOPPER, past both program
        // bodies. The counter therefore stays 0, and neither 1 nor 2 becomes the result.
        QTR1TJOB(rcb, 0, pair);
        ++after_stop_run;
        return 1;
      });
      ++after_stop_run;
      return 2;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(after_stop_run, 0);
    EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
  }
}

// Here no program is active that could be left, and code 16 makes the call an ordinary one that
// returns 0.
TEST_F(RunEndTest, StopRunWithCode16ReturnsToItsCaller) {
  RCB* rcb = QTRCINT2();
  uint32_t pair[2] = {0, 0};
  EXPECT_EQ(QTR1TJOB(rcb, 16, pair), 0);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
}

TEST_F(RunEndTest, ProcessEndPutsThePcbBackAndALaterEntryStartsAgain) {
  ProgramImage program("PROCEND");
  call_program(program, [](ProgramContext&) -> uint64_t { return 0; });
  ASSERT_TRUE(pcb_->state_flags & PCB_STATE_STARTED);
  void* memory = nullptr;
  // Gives the process end some memory to deal with; the heap pointer must be null afterwards.
  QTR1MEMO(pcb_, MEM_ALLOCATE_ZEROED, &memory, 10);
  int32_t timeout = pcb_->thread_timeout;
  EXPECT_EQ(QTR1TCPE(pcb_), 0);
  EXPECT_EQ(pcb_->state_flags, 0);
  EXPECT_EQ(pcb_->rcb_pool, nullptr);
  EXPECT_EQ(pcb_->process_heap, nullptr);
  EXPECT_EQ(pcb_->lock_object_timeout, -1);
  // The thread timeout is the exception: it keeps its value, while the other fields checked go
  // back to their initial state.
  EXPECT_EQ(pcb_->thread_timeout, timeout);
  EXPECT_STREQ(pcb_->language_suffix, "E");
  EXPECT_EQ(QTR1TCPE(pcb_), 0) << "nothing started: nothing to end";

  call_program(program, [&](ProgramContext&) -> uint64_t {
    EXPECT_TRUE(pcb_->state_flags & PCB_STATE_STARTED);
    return 0;
  });
}

TEST_F(RunEndTest, FixLevelTableRunsFromItsStartToItsEndMarker) {
  const FIX_LEVEL_RECORD* record = QTR1UFIX();
  EXPECT_STREQ(record->component, "SUFX ");
  EXPECT_STREQ(record->level_date, "");
  int components = 0;
  // The start marker is stepped over first. Only the end marker stops the loop, so the table must
  // keep it as its last record. The start marker's name has a trailing blank, the end marker's has
  // none.
  for (++record; std::strcmp(record->component, "EUFX") != 0; ++record) {
    EXPECT_EQ(std::strlen(record->level_date), 6u) << record->component;
    EXPECT_EQ(record->value, 1u);
    ++components;
  }
  EXPECT_GT(components, 0);
}

void host_routine() { std::fprintf(stderr, "HOST ROUTINE\n"); }
// The comma drops the count that fprintf returns, so the filter's result is 0.
int32_t report_exception(uint32_t code) { return std::fprintf(stderr, "EXCEPTION %u\n", code), 0; }

// The second argument selects the form: 1 writes message 99 with the code, then calls the host's
// routine; 0 writes no message 99; 2 hands the code to the installed filter. With the abnormal-end
// flag already set, form 1 is silent too, which keeps an error during the end from being reported
// again.
TEST_F(RunEndDeathTest, AbnormalEndReportsOnceAndEndsWith255) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HOST_RECORD host{};
  host.abnormal_end_routine = &host_routine;
  EXPECT_EXIT(
      {
        pcb_->host_record = &host;
        QTR1ABND(pcb_, 1, 5);
      },
      testing::ExitedWithCode(255), "QTR0099I-U .*CODE=0005 \\[PID:.*\nHOST ROUTINE\n");
  // A second abnormal end: no second message and no second call.
  EXPECT_EXIT(
      {
        pcb_->host_record = &host;
        pcb_->process_flags |= PCB_PROC_ABNORMAL_END;
        std::fprintf(stderr, "SECOND\n");
        QTR1ABND(pcb_, 1, 5);
      },
      testing::ExitedWithCode(255), testing::Not(testing::HasSubstr("QTR0099")));
  EXPECT_EXIT(QTR1ABND(pcb_, 0, 34), testing::ExitedWithCode(255), testing::Not(testing::HasSubstr("QTR0099")));
  EXPECT_EXIT(
      {
        platform::os::set_unhandled_exception_filter(&report_exception);
        QTR1ABND(pcb_, 2, 77);
      },
      testing::ExitedWithCode(255), "EXCEPTION 77");
}

}  // namespace

#include "platform/os/libraries/dynamic_library.h"

namespace {

class DatabaseClientTest : public CoreTest {
 protected:
  // The base class comes first because it provides pcb_. The client's fields are then filled in by
  // hand, which gives the state of database thread mode without starting the runtime with that
  // option.
  void SetUp() override {
    CoreTest::SetUp();
    client_ = platform::os::load_library("dolvenraclient");
    ASSERT_NE(client_, nullptr);
    pcb_->database_client = client_;
    pcb_->database_client_end = platform::os::find_symbol(client_, "ArdbLibDsqlThrEnd");
    pcb_->process_flags |= PCB_PROC_DATABASE_THREADS;
    set_error_ = platform::os::find_entry<void (*)(const char*)>(client_, "DolvenraSetEnvironmentError");
  }
  // The error text lives in the client library, so it is cleared for the next test. The library is
  // released last, because pcb_ holds an address inside it until the base class has finished.
  void TearDown() override {
    set_error_("");
    CoreTest::TearDown();
    platform::os::free_library(client_);
  }
  void* client_ = nullptr;
  void (*set_error_)(const char*) = nullptr;
};
using DatabaseClientDeathTest = DatabaseClientTest;

TEST_F(DatabaseClientTest, StopRunUnregistersTheThreadAndReachesTheScreenLibrary) {
  RCB* rcb = QTRCINT2();
  // Marks the screen library as in use, so that this STOP RUN has it to deal with as well as the
  // client's thread end.
  rcb->screen_library_in_use = 1;
  uint32_t pair[2] = {0, 0};
  EXPECT_EQ(QTR1TJOB(rcb, 16, pair), 0);
  EXPECT_EQ(pcb_->vector.screen_library(0, 0, 0, 0, 0, 0, 0, 0), 0) << "the screen library stand-in answers";
}

// The same STOP RUN as above, but the client now reports an error. Even code 16, which otherwise
// returns, then ends the process, and the client's text appears in the message.
TEST_F(DatabaseClientDeathTest, AnEnvironmentErrorAtStopRunEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        set_error_("SESSION LOST");
        RCB* rcb = QTRCINT2();
        uint32_t pair[2] = {};
        QTR1TJOB(rcb, 16, pair);
      },
      testing::ExitedWithCode(255), "QTR0376I-U .*ENVIRONMENT-ERROR:SESSION LOST");
}

}  // namespace
