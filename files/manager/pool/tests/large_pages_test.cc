#include "files/manager/pool/large_pages.h"
#include "platform/os/memory/address_sanitizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace filekeeper {
namespace {

// Blocks of every size class and around their edges: aligned as operator
// new aligns, each whole block usable without touching another, and a
// block given back is what the next request of its class takes.
TEST(LargePagesTest, ViewMemoryBlocksAreAlignedApartAndReused) {
  std::vector<size_t> sizes;
  for (size_t size = 1; size <= 256; ++size) sizes.push_back(size);
  for (size_t edge = 512; edge <= (size_t{64} << 10); edge *= 2) {
    for (size_t size : {edge * 5 / 8, edge * 3 / 4, edge - 1, edge, edge + 1}) sizes.push_back(size);
  }
  sizes.push_back((size_t{64} << 10) + 1);  // above the largest class
  sizes.push_back(size_t{1} << 20);
  std::vector<uint8_t*> blocks;
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto* block = static_cast<uint8_t*>(view_memory_allocate(sizes[i]));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << sizes[i];
    std::memset(block, static_cast<int>(i), sizes[i]);
    blocks.push_back(block);
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    for (size_t at = 0; at < sizes[i]; ++at) {
      ASSERT_EQ(blocks[i][at], static_cast<uint8_t>(i)) << sizes[i] << " at " << at;
    }
  }
  for (size_t i = 0; i < sizes.size(); ++i) view_memory_free(blocks[i], sizes[i]);
#if !defined(COBRT_ADDRESS_SANITIZER)
  void* again = view_memory_allocate(100);  // 100 and 112 share a class
  void* same = view_memory_allocate(112);
  EXPECT_NE(again, same);
  view_memory_free(same, 112);
  EXPECT_EQ(view_memory_allocate(105), same);
  view_memory_free(same, 105);
  view_memory_free(again, 100);
#endif
}

TEST(LargePagesTest, MappingsAreZeroedAndWhole) {
  size_t bytes = (size_t{5} << 20) + 123;
  auto* memory = static_cast<uint8_t*>(map_large_pages(bytes));
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory[0], 0);
  EXPECT_EQ(memory[bytes - 1], 0);
  std::memset(memory, 0xAB, bytes);
  unmap_large_pages(memory);
  unmap_large_pages(nullptr);
}

}  // namespace
}  // namespace filekeeper
