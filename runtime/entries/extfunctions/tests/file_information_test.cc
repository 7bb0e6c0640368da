#include <thread>

#include "files/drivers/handler/handlerdrivers.h"
#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/extfunctions.h"

namespace {

using FileInformationTest = core_testing::RunUnitTest;

// Without a COBOL frame of the calling program the service cannot place
// the caller: the answer is that of a caller without a run unit, and the
// caller's items keep what they held.
TEST_F(FileInformationTest, CallerOutsideACobolFrame) {
  uint8_t keys[7000] = {};
  char name[64];
  int32_t length = 64;
  FileControlBlock* file = nullptr;
  EXPECT_EQ(COB_GET_KEYINF(file, keys), CMFI_NO_RUN_UNIT);
  EXPECT_EQ(keys[0], 7000 >> 8);
  EXPECT_EQ(keys[1], 7000 & 0xFF);
  EXPECT_EQ(COB_GET_FILENAME(file, name, &length), CMFI_NO_RUN_UNIT);
  EXPECT_EQ(length, 64);
  std::thread([&] {
    alignas(8) uint8_t record[sizeof(HandlerFileRecord)] = {};
    EXPECT_EQ(COB_GET_FILEINF(file, reinterpret_cast<HandlerFileRecord*>(record)), CMFI_NO_RUN_UNIT);
  }).join();
}

}  // namespace
