// The hashes of order values that tell a value surely not taken: every
// hash added is found again after the table grew, and only those.
#include "outside/isamcore/order_hashes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(OrderHashesTest, EveryHashAddedIsThereAfterTheTableGrewAndNoOther) {
  isamcore::OrderHashes hashes;
  // Values that share their low bits, so that they land on the same slots,
  // near the end of the first table (1,024 slots), so that they go on at
  // its start.
  auto hash = [](uint64_t n) { return (n << 20) | 1020; };
  for (uint64_t n = 0; n < 5000; ++n) ASSERT_TRUE(hashes.add(hash(n))) << n;
  EXPECT_EQ(hashes.size(), 5000u);
  for (uint64_t n = 0; n < 5000; ++n) ASSERT_FALSE(hashes.add(hash(n))) << n;
  EXPECT_TRUE(hashes.add(hash(5000)));
  hashes.clear();
  EXPECT_EQ(hashes.size(), 0u);
  EXPECT_TRUE(hashes.add(hash(1))) << "nothing is left after clear";
}

}  // namespace
