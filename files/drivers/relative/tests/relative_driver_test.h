// The relative driver's tests: a run unit and a program's control area,
// and the driver's entry in the core's vector, as the library binding puts
// it there.
#pragma once

#include <string>

#include "files/drivers/relative/tests/relative_program.h"
#include "files/drivers/tests/driver_test_fixture.h"
#include "testing/temp_dir.h"

namespace relative_testing {

class RelativeDriverTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5VREL = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VREL));
  }
  RelSpec spec(const std::string& file_name) {
    RelSpec s;
    s.path = folder_.file(file_name);
    return s;
  }
  testing_support::TempDir folder_;
};

}  // namespace relative_testing
