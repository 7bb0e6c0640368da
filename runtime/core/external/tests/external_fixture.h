// A run unit whose messages go to standard error, for the tests of
// EXTERNAL data and files.
#pragma once

#include "runtime/core/tests/core_test_fixture.h"

class ExternalTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    pcb_->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
  }
  RCB* rcb_ = nullptr;
};
