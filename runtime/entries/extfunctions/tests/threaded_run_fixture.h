// Tests of the lock and session subroutines play a multithreaded run: the
// runtime is active and not single-threaded. Named locks left at the end are
// closed as the runtime's end would close them.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/extfunctions.h"

class ThreadedRunTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    pcb_->state_flags |= PCB_STATE_STARTED;
    pcb_->single_thread = 0;
    pcb_->thread_timeout = -1;
  }
  void TearDown() override {
    if (pcb_->named_data_locks != nullptr) QTRBLCKD(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    RunUnitTest::TearDown();
  }

  // Runs `work` on a thread of its own and waits for its end.
  template <typename Work>
  static auto on_other_thread(Work work) {
    decltype(work()) result{};
    std::thread thread([&] { result = work(); });
    thread.join();
    return result;
  }
};
