// A test that plays a compiled program: the core's process control block
// (CoreTest), a run unit got for the test, and the program's control area
// in it (ANSI, format level 70). The run unit's memory is released and the
// run unit freed at the end.
#pragma once

#include "runtime/core/tests/core_test_fixture.h"

namespace core_testing {

class RunUnitTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    area_.pcb = pcb_;
    area_.rcb = rcb_;
    area_.code_set = CODE_SET_ANSI;
    area_.format_level = 70;
  }
  void TearDown() override {
    QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }

  RCB* rcb_ = nullptr;
  PROGRAM_CONTROL_AREA area_{};
};

}  // namespace core_testing
