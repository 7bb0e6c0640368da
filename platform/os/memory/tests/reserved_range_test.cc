/*
 * Reserves sixteen pages, commits some of them in two steps with a refused commit between, and
 * checks that the refusal harms neither the earlier bytes nor a later attempt.
 */
#include "platform/os/memory/reserved_range.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/os/errors/system_error.h"
#include "testing/scoped_env.h"

namespace platform::os {
namespace {

TEST(ReservedRangeTest, CommittedPiecesAreUsableAndCommitsCanBeRefused) {
  size_t page = page_size();
  ASSERT_GE(page, 4096u);
  char* range = static_cast<char*>(reserve_range(16 * page));
  ASSERT_NE(range, nullptr);
  ASSERT_TRUE(commit_range(range, page));
  std::memset(range, 'a', page);
  {
    testing_support::ScopedEnv refuse("COBPLAT_FAULT", "range_commit");
    EXPECT_FALSE(commit_range(range + page, page));
    // Linux numbers ENOMEM as 12.
    EXPECT_EQ(last_error(), 12u);
  }
  ASSERT_TRUE(commit_range(range + page, 2 * page));
  // The last byte of the third page, offset 12287 with 4096-byte pages.
  range[3 * page - 1] = 'z';
  EXPECT_EQ(range[0], 'a');
  EXPECT_TRUE(release_range(range, 16 * page));
}

}  // namespace
}  // namespace platform::os
