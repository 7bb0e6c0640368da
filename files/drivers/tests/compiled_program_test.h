// The run of a compiled program for the end-to-end tests of a driver: the
// program's control area marked as compiled code marks it and its frame
// current in the run unit, so that the drivers and the core find the
// calling program as they do at run time. A test puts the native main
// entries it calls into the vector.
#pragma once

#include <cstring>

#include "files/drivers/tests/driver_test_fixture.h"

namespace recdrivers_testing {

class CompiledProgramTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    std::memcpy(area_.mark, "LIA", 3);
    std::memcpy(frame_.mark, "CBL ", 4);
    frame_.control_area = &area_;
    rcb_->current_frame = &frame_;
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    rcb_->current_frame = nullptr;
    DriverTest::TearDown();
  }

  CBL_FRAME frame_{};
};

}  // namespace recdrivers_testing
