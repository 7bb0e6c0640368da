// The sequential driver's entry, not built yet: an OPEN answers 107
// "UNSUPPORT " for each listed file, code 4 ends the run unit with 550.
#include <gtest/gtest.h>

#include <cstring>

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/file_control_block.h"
#include "files/drivers/recdrivers.h"
#include "runtime/core/tests/run_unit_test.h"

namespace {

class UnbuiltDriversTest : public core_testing::RunUnitTest {
 protected:
  struct List {
    uint32_t count = 1;
    FileControlBlock* files[1];
  };
};

using UnbuiltDriversDeathTest = UnbuiltDriversTest;

// A file without a FILE STATUS: the report of its result ends the run with
// message 310 and the detail text.
TEST_F(UnbuiltDriversDeathTest, OpenIsUnsupported) {
  FileDescriptionBlock description{};
  FileControlBlock file{};
  file.description = &description;
  std::memcpy(file.marker, "FMB1", 4);
  file.statement_code = FILE_OPEN;
  List list{1, {&file}};
  EXPECT_EXIT(QTR5VSQB(&area_, DRIVER_OPEN, reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(&list)),
              testing::ExitedWithCode(255), "QTR0310 U OPEN . UNSUPPORT");
}

TEST_F(UnbuiltDriversDeathTest, NotUsedEndsTheRunUnit) {
  List list{0, {nullptr}};
  EXPECT_EXIT(QTR5VSQB(&area_, DRIVER_NOT_USED, reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(&list)),
              testing::ExitedWithCode(255), "550");
}

}  // namespace
