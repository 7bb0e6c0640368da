// A test fixture that runs each test in a scratch folder of its own,
// removed with everything in it at the test's end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/temp_dir.h"

namespace cfileapi_tests {

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[4096];
    saved_ = getcwd(buffer, sizeof buffer);
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(saved_.c_str()), 0); }

 private:
  testing_support::TempDir folder_;
  std::string saved_;
};

}  // namespace cfileapi_tests
