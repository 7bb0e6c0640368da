#include "outside/runcorealt/runcorealt.h"

#include <gtest/gtest.h>

namespace {

struct block_with_bytes {
  runcorealt_block head;
  uint8_t bytes[4];
};

TEST(RuncoreAlt, RecordsTheBlockAndChangesItAsAsked) {
  block_with_bytes block{{sizeof block, RUNCOREALT_INCREMENT, 0, 0, 0}, {1, 2, 3, 0xFF}};
  ASSERT_EQ(RTALDBGI(&block.head), 0);
  EXPECT_EQ(block.head.seen_at, reinterpret_cast<uintptr_t>(&block));
  EXPECT_EQ(block.head.seen_size, sizeof block);
  const uint32_t first = block.head.calls;
  EXPECT_EQ(block.bytes[0], 2);
  EXPECT_EQ(block.bytes[3], 0) << "bytes wrap";

  block.head.action = RUNCOREALT_RECORD;
  ASSERT_EQ(RTALDBGI(&block.head), 0);
  EXPECT_EQ(block.head.calls, first + 1);
  EXPECT_EQ(block.bytes[0], 2) << "recorded only";
}

TEST(RuncoreAlt, RefusesABlockShorterThanItsHead) {
  runcorealt_block block{4, RUNCOREALT_INCREMENT, 0, 0, 0};
  EXPECT_EQ(RTALDBGI(&block), 1);
  EXPECT_EQ(block.seen_at, 0u);
  EXPECT_EQ(RTALDBGI(nullptr), 1);
}

}  // namespace
