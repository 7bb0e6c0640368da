// The counts the target tests rely on: a second free of a block is a bad
// free and leaves the heap alone, clean-up releases and counts what was
// left, and the fault setting refuses allocations after the ones allowed.
#include <gtest/gtest.h>

#include <thread>

#include "outside/dbgalloc/dbgalloc.h"

TEST(Dbgalloc, CountsLiveBlocksBadFreesAndWhatCleanUpReleased) {
  dbgalloc_clean_up();
  dbgalloc_reset_counters();
  void* kept = dbgalloc_allocate(16, "$*");
  void* freed = dbgalloc_allocate(1, "$*");
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(freed, nullptr);
  EXPECT_EQ(dbgalloc_counters().live_blocks, 2u);
  dbgalloc_free(freed);
  dbgalloc_free(freed);
  dbgalloc_free(nullptr);
  EXPECT_EQ(dbgalloc_counters().live_blocks, 1u);
  EXPECT_EQ(dbgalloc_counters().bad_frees, 1u);
  dbgalloc_clean_up();
  EXPECT_EQ(dbgalloc_counters().live_blocks, 0u);
  EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 1u);
  dbgalloc_free(kept);  // released by the clean-up already
  EXPECT_EQ(dbgalloc_counters().bad_frees, 2u);
}

TEST(Dbgalloc, FaultSettingRefusesAfterTheAllowedAllocations) {
  dbgalloc_fail_after(1);
  void* first = dbgalloc_allocate(8, "$*");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(dbgalloc_allocate(8, "$*"), nullptr);
  EXPECT_EQ(dbgalloc_allocate(8, "$*"), nullptr);
  dbgalloc_fail_after(-1);
  void* again = dbgalloc_allocate(8, "$*");
  EXPECT_NE(again, nullptr);
  dbgalloc_free(first);
  dbgalloc_free(again);
}

TEST(Dbgalloc, CleanUpReleasesTheCallingThreadsBlocksAlone) {
  dbgalloc_clean_up();
  dbgalloc_reset_counters();
  void* own = dbgalloc_allocate(8, "$*");
  void* other = nullptr;
  std::thread([&other] {
    other = dbgalloc_allocate(8, "$*");
    dbgalloc_clean_up();  // the thread's block goes, the main thread's stays
  }).join();
  EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 1u);
  EXPECT_EQ(dbgalloc_counters().live_blocks, 1u);
  dbgalloc_free(own);
  EXPECT_EQ(dbgalloc_counters().bad_frees, 0u);
  dbgalloc_free(other);
  EXPECT_EQ(dbgalloc_counters().bad_frees, 1u);
}
