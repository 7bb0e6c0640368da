// A test of the option load: a run unit whose first program is "MAIN", a
// runtime initialization file written into a temporary folder and named,
// and the load that reads it. The option service ends with the test.
#pragma once

#include <fstream>
#include <string>

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/temp_dir.h"

class OptionLoadTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    saved_name_ = rcb_->first_program_name;
    rcb_->first_program_name = program_;
    // The section is named after the run unit's first program only: a host
    // or main-window record an earlier run left behind would name another.
    pcb_->host_record = nullptr;
    pcb_->program_information = nullptr;
  }
  void TearDown() override {
    rcb_->first_program_name = saved_name_;
    QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
    // As STOP RUN does after the run unit's services have ended.
    if (rcb_->heap != nullptr) QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }

  // Writes the file, names it and loads the options.
  void load(const std::string& contents, const std::string& name = "QRVAN85.ZEV") {
    path_ = dir_.file(name);
    std::ofstream(path_, std::ios::binary) << contents;
    QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, path_.data(), nullptr, static_cast<int32_t>(path_.size()), 0,
             0, 0);
    QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  }

  RCB* rcb_ = nullptr;
  char16_t program_[8] = u"MAIN";
  char16_t* saved_name_ = nullptr;
  testing_support::TempDir dir_;
  std::string path_;
};
