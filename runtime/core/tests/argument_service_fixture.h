// A run unit whose current program is a test's control area, with the
// argument service and the option store ended after each test.
#pragma once

#include <string>

#include "runtime/core/tests/core_test_fixture.h"

class ArgumentServiceTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    area_.code_set = CODE_SET_ANSI;
    saved_area_ = rcb_->program_control_area;
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    QTR1AENR(rcb_, 28, nullptr, 0);
    rcb_->program_control_area = saved_area_;
    QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
    // As STOP RUN does after the run unit's services have ended.
    if (rcb_->heap != nullptr) QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }
  void load_with_command_line() {
    pcb_->run_flags |= PCB_RUN_COMMAND_LINE;
    QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  }
  std::string accept(int32_t request, int32_t size, int32_t* result) {
    std::string item(static_cast<size_t>(size), '#');
    *result = QTR1AENR(rcb_, request, item.data(), size);
    return item;
  }

  RCB* rcb_ = nullptr;
  PROGRAM_CONTROL_AREA area_{};
  void* saved_area_ = nullptr;
};
