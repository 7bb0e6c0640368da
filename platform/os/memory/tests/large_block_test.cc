// Large blocks: their bytes survive every resize across the line between
// malloc blocks and mappings, large ones are mappings advised for huge
// pages, and the sanitizer sees their ends.
#include "platform/os/memory/address_sanitizer.h"
#include "platform/os/memory/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace platform::os;

constexpr std::size_t kMiB = std::size_t{1} << 20;

void fill(void* block, std::size_t from, std::size_t to) {
  auto* bytes = static_cast<unsigned char*>(block);
  for (std::size_t k = from; k < to; ++k) bytes[k] = static_cast<unsigned char>(k % 251);
}

// The first position in [0, length) whose byte is not the pattern's, or
// `length`.
std::size_t first_wrong(const void* block, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t k = 0; k < length; ++k) {
    if (bytes[k] != k % 251) return k;
  }
  return length;
}

// The flags of the mapping holding `address` in /proc/self/smaps ("" when
// none is found).
std::string mapping_flags(const void* address) {
  auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(':') > line.find(' ')) {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

TEST(LargeBlock, BytesSurviveEveryResize) {
  // Sizes that cross the line between malloc blocks and mappings and the
  // two-megabyte unit of mappings, up and down.
  const std::vector<std::size_t> sizes = {0,        1,           1000,      kMiB - 17, kMiB - 16, kMiB,
                                          2 * kMiB, 2 * kMiB + 1, 9 * kMiB, 70 * kMiB, 3 * kMiB, 5000,
                                          0,        64 * kMiB};
  void* block = large_block_allocate(0);
  ASSERT_NE(block, nullptr);
  std::size_t held = 0;
  for (std::size_t size : sizes) {
    void* resized = large_block_resize(block, size);
    ASSERT_NE(resized, nullptr) << size;
    block = resized;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    EXPECT_EQ(large_block_size(block), size);
    std::size_t kept = std::min(held, size);
    ASSERT_EQ(first_wrong(block, kept), kept) << "resized from " << held << " to " << size;
    fill(block, kept, size);
    held = size;
  }
  large_block_free(block);
  large_block_free(nullptr);

  void* fresh = large_block_resize(nullptr, 3 * kMiB);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(large_block_size(fresh), 3 * kMiB);
  large_block_free(fresh);
}

TEST(LargeBlock, SizesBeyondReachAreRefusedAndTheBlockStays) {
  EXPECT_EQ(large_block_allocate(SIZE_MAX), nullptr);
  EXPECT_EQ(large_block_allocate(SIZE_MAX - 8), nullptr);
  void* block = large_block_allocate(4 * kMiB);
  ASSERT_NE(block, nullptr);
  fill(block, 0, 4 * kMiB);
  EXPECT_EQ(large_block_resize(block, SIZE_MAX / 2), nullptr);
  EXPECT_EQ(large_block_resize(block, SIZE_MAX / 8), nullptr);  // the system refuses
  EXPECT_EQ(large_block_size(block), 4 * kMiB);
  EXPECT_EQ(first_wrong(block, 4 * kMiB), 4 * kMiB);
  large_block_free(block);
}

TEST(LargeBlock, LargeBlocksAreMappingsAdvisedForHugePages) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no transparent huge pages";
  void* small = large_block_allocate(1000);
  void* large = large_block_allocate(8 * kMiB);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_NE(mapping_flags(large).find(" hg"), std::string::npos) << mapping_flags(large);
  // Grown, possibly moved, the advice holds for the whole block.
  large = large_block_resize(large, 200 * kMiB);
  ASSERT_NE(large, nullptr);
  std::string flags = mapping_flags(static_cast<char*>(large) + 199 * kMiB);
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  EXPECT_EQ(mapping_flags(small).find(" hg"), std::string::npos);
  large_block_free(small);
  large_block_free(large);
}

#if defined(COBRT_ADDRESS_SANITIZER)
TEST(LargeBlockDeathTest, TheSanitizerSeesTheEndOfAMappedBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (std::size_t size : {100 * std::size_t{1}, 3 * kMiB + 5}) {
    auto* block = static_cast<volatile unsigned char*>(large_block_allocate(size));
    ASSERT_NE(block, nullptr);
    block[size - 1] = 1;
    EXPECT_DEATH(block[size] = 1, "AddressSanitizer") << size;
    EXPECT_DEATH((void)block[-1], "AddressSanitizer") << size;
    large_block_free(const_cast<unsigned char*>(block));
  }
}
#endif

}  // namespace
