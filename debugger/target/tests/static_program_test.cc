// A static program has no link map: it is registered alone, from procfs,
// and its program areas are found and used like any other module's.
#include <gtest/gtest.h>

#include <string>

#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/target/testing/stopped_target.h"
#include "outside/dbgalloc/dbgalloc.h"

using namespace dbgtarget;
using namespace dbgtarget_test;

TEST(StaticProgram, IsRegisteredAloneAndItsAreasAreUsable) {
  const std::string program = fixture("dbgstatic");
  StoppedChild child(program.c_str());
  ASSERT_GT(child.pid(), 0);
  dbginf* info = test_target::stopped_target(static_cast<uint32_t>(child.pid()));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->loadno, 1u);
  EXPECT_STREQ(info->lmntxtpp[0]->loadname, "dbgstatic");
  EXPECT_EQ(info->lmntxtpp[0]->pathname, program.substr(0, program.size() - 9));
  EXPECT_EQ(info->lmntxtpp[0]->dwTextStart, readelf_section(program, ".text").address);

  addrinf where{};
  where.addrs = nm_value(program, "$STAT.CODE") + 2;
  int32_t detail = 0;
  ASSERT_EQ(dbqrsect(info, &where, &detail), 0);
  EXPECT_STREQ(where.progid_name_ptr, "STAT");
  EXPECT_EQ(where.offset, 2u);

  uint64_t value = 0;
  addrinf data{"DBGSTATIC", "STAT", kSectData, 0, 0};
  ASSERT_EQ(dbqrdata(info, 1, &data, &value, 8, &detail), 0);
  EXPECT_EQ(value, 0x1122334455667788u);
  addrinf code{"dbgstatic", "STAT", kSectText, 0, 0};
  EXPECT_EQ(dbqrsbrk(info, 1, &code, &detail), 0);
  // No C library, so no kernel slot; the layer needs none.
  uint64_t found = 0;
  EXPECT_EQ(dbqrfadr(info, "libc.so.6", "ExitProcess", &found), kTgtUnknownExport);
  tgt_free_target(info);
  EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
}
