// The indexed driver's tests: a run unit and a program's control area, and
// the driver's entry in the core's vector, as the library binding puts it
// there.
#pragma once

#include <string>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/tests/driver_test_fixture.h"
#include "testing/temp_dir.h"

namespace indexed_testing {

class IndexedDriverTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIXD));
  }
  FileSpec spec(const std::string& file_name) {
    FileSpec s;
    s.path = folder_.file(file_name);
    return s;
  }
  testing_support::TempDir folder_;
};

}  // namespace indexed_testing
