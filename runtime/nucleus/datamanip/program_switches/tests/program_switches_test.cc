#include <gtest/gtest.h>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

using namespace nucleus_test;

TEST(ProgramSwitches, ReadSetAndClear) {
  Program program;
  program.pcb.program_switches = 0x5A;
  uint8_t request[2] = {0xFF, 0x00};
  QTR2SWCH(&program, request);
  EXPECT_EQ(request[0], 0x5A);  // the mask is not used on a read

  uint8_t on[2] = {0x81, SWITCH_SET | SWITCH_ON};
  QTR2SWCH(&program, on);
  EXPECT_EQ(program.pcb.program_switches, 0xDB);

  uint8_t off[2] = {0x81, SWITCH_SET};
  QTR2SWCH(&program, off);
  EXPECT_EQ(program.pcb.program_switches, 0x5A);
  EXPECT_EQ(off[0], 0x81);  // a set request leaves the request as it was
}
