// Memory by handle, per request list and from a context's heap, and the
// byte operations, in the Japanese ANSI code page where characters matter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/scoped_env.h"

// Count of global blocks now held. It is read before and after failing calls, so a block left
// behind on an error path shows as a difference.
extern "C" uint32_t ExZqProbeGlobalBlocksInUse();

namespace {

using platform_testing::open_context;

// Each size is rounded up to a multiple of four and the rounded size is written back into the
// list. Requests of 10 and 6 bytes become 12 and 8, so one block of 20 bytes serves both and the
// third pointer lies 12 bytes after the first. A request of 0 takes no room and gets a null
// pointer.
TEST(MemorySpget, TwentyByteRequestListGlobalAndHeap) {
  auto context = open_context();
  for (bool heap : {false, true}) {
    SCOPED_TRACE(heap ? "heap" : "global");
    // The start values are neither null nor real addresses, so the null in second must have been
    // written by the call, and the 7 in untouched shows that the entry holding the end mark is not
    // written at all.
    void* first = reinterpret_cast<void*>(1);
    void* second = reinterpret_cast<void*>(1);
    void* third = reinterpret_cast<void*>(1);
    void* untouched = reinterpret_cast<void*>(7);
    ZqSpgetList list[] = {{&first, 10}, {&second, 0}, {&third, 6}, {&untouched, printplatform::kSpgetListEnd}};
    uint32_t error = 99;
    void* handle = heap ? ExZqMemHpSpget(context.get(), list, &error) : ExZqMemSpget(list, &error);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(list[0].size, 12u);
    EXPECT_EQ(list[1].size, 0u);
    EXPECT_EQ(list[2].size, 8u);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(static_cast<char*>(third), static_cast<char*>(first) + 12);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(7));
    std::memset(first, 0xAB, 20);  // the whole block is there (the sanitizer checks)
    if (heap) {
      // A heap block is its own handle. A global handle has to be locked to get an address, and
      // that address is the one the list already received.
      EXPECT_EQ(handle, first);
      ExZqMemHpSpdel(context.get(), handle);
    } else {
      uint32_t lock_error = 0;
      EXPECT_EQ(ExZqMemLock(handle, &lock_error), first);
      ExZqMemUnlock(handle);
      ExZqMemSpdel(handle);
    }
  }
}

// Sizes whose rounding or total passes 32 bits fail with error 8 and leave
// the list and memory as they were; they never give a short block.
TEST(MemorySpget, SizesPastThirtyTwoBitsFail) {
  auto context = open_context();
  // Read after the context is open, so whatever the open itself allocated is in both readings and
  // only the six failed requests can change the number.
  const uint32_t blocks = ExZqProbeGlobalBlocksInUse();
  // The cases pass the limit in different ways: 0xFFFFFFFE is past it once rounded up to a
  // multiple of four, two times 0x80000000 sums to exactly 2^32, and 0xFFFFFFFC needs no rounding
  // but reaches 2^32 with the 4 added. Kept to 32 bits, the last two totals would be 0.
  struct Case {
    uint32_t first;
    uint32_t second;
  } cases[] = {{0xFFFFFFFE, 4}, {0x80000000, 0x80000000}, {0xFFFFFFFC, 4}};
  for (const Case& c : cases) {
    for (bool heap : {false, true}) {
      void* a = nullptr;
      void* b = nullptr;
      ZqSpgetList list[] = {{&a, c.first}, {&b, c.second}, {nullptr, printplatform::kSpgetListEnd}};
      uint32_t error = 0;
      void* handle = heap ? ExZqMemHpSpget(context.get(), list, &error) : ExZqMemSpget(list, &error);
      EXPECT_EQ(handle, nullptr) << c.first << " " << heap;
      EXPECT_EQ(error, 8u);
      EXPECT_EQ(list[0].size, c.first);
      EXPECT_EQ(a, nullptr);
    }
  }
  EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks);
}

TEST(MemoryGlobal, AllocationTriesSixtyOneTimes) {
  // No wait between tries, or the sixty failures would slow the run.
  testing_support::ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  uint32_t error = 0;
  {
    // The first sixty calls fail and the sixty-first succeeds; error must then be 0, with no trace
    // of the failed tries.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GlobalAlloc=60");
    MemHandle handle = ExZqMemAlloc(16, &error);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(error, 0u);
    ExZqMemFree(handle);
  }
  // One more failure uses up the last try, so the result is null with error 8. The inner block has
  // ended by now, so the two fault settings do not overlap.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GlobalAlloc=61");
  EXPECT_EQ(ExZqMemAlloc(16, &error), nullptr);
  EXPECT_EQ(error, 8u);
}

TEST(MemoryGlobal, ReAllocKeepsTheHandleAndZeroesAddedBytes) {
  uint32_t error = 0;
  MemHandle handle = ExZqMemAlloc(4, &error);
  std::memset(ExZqMemLock(handle, &error), 0x5A, 4);
  ExZqMemUnlock(handle);
  // The handle must stay the same, but nothing is assumed about the address, which is taken again
  // with a new lock. Bytes 4 and 4095 are the first and last of those added.
  EXPECT_EQ(ExZqMemReAlloc(handle, 4096, 0, &error), handle);
  auto* bytes = static_cast<uint8_t*>(ExZqMemLock(handle, &error));
  EXPECT_EQ(bytes[3], 0x5A);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[4095], 0);
  ExZqMemUnlock(handle);
  ExZqMemFree(handle);
  // A freed handle names no block.
  EXPECT_EQ(ExZqMemLock(handle, &error), nullptr);
  EXPECT_EQ(error, 6u);
}

TEST(MemoryHeap, LockGivesTheAddressAndReAllocZeroes) {
  auto context = open_context();
  uint32_t error = 0;
  auto* block = static_cast<uint8_t*>(ExZqMemHpAlloc(context.get(), 8, &error));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ExZqMemHpLock(context.get(), block, &error), block);
  block[0] = 'x';
  // The result replaces the old pointer, and only it is freed. Byte 0 is old content; byte 63 is
  // the last one added.
  auto* grown = static_cast<uint8_t*>(ExZqMemHpReAlloc(context.get(), block, 64, 0, &error));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown[0], 'x');
  EXPECT_EQ(grown[63], 0);
  EXPECT_NE(ExZqMemHpFree(context.get(), grown), 0);
}

// The order of the members matters: the code page is set before the context is opened, and on
// destruction the context goes first, while the setting still holds.
class ByteOperations : public testing::Test {
 protected:
  testing_support::ScopedEnv japanese_{"COBPLAT_ANSI_CODEPAGE", "932"};
  platform_testing::Context context_ = open_context();
};

TEST_F(ByteOperations, FillWithOneAndTwoByteCharacters) {
  // Each expected result is one byte longer than the length passed, and its last byte, 0xEE, must
  // survive. A two-byte pattern is never cut: length 5 takes two characters and a zero byte,
  // length 1 just the zero byte.
  struct Case {
    const char* pattern;
    uint32_t length;
    std::vector<uint8_t> result;
  } cases[] = {
      {"*", 3, {'*', '*', '*', 0xEE}},
      {"\x81\x40", 5, {0x81, 0x40, 0x81, 0x40, 0, 0xEE}},  // the ideographic space, odd length
      {"\x81\x40", 1, {0, 0xEE}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(c.result.size(), 0xEE);
    ExZqMemFill(buffer.data(), c.pattern, c.length);
    EXPECT_EQ(buffer, c.result) << c.length;
  }
}

TEST_F(ByteOperations, Change) {
  // The result is the new length in bytes: "ABCAB" loses two pairs and gains two triples, 5 - 4 +
  // 6 = 7.
  struct Case {
    std::string buffer;
    const char* search;
    const char* replacement;
    int32_t result;
    std::string after;
  } cases[] = {
      {"ABCAB", "AB", "XYZ", 7, "XYZCXYZ"},
      {"ABCAB", "AB", "", 1, "C"},
      {"xxAB", "AB", "Q", 3, "xxQ"},
      {"\x82" "ABAB", "AB", "-", 4, "\x82" "AB-"},  // "\x82A" is one character: no match inside it
      {"ABC", "AB", "Z", 0, "ABC"},                   // length 0 (below)
  };
  for (const Case& c : cases) {
    // The change is made in place and can lengthen the text, here from 5 to 7 bytes, so the buffer
    // needs spare room behind it.
    std::string buffer = c.buffer + std::string(16, '\0');
    const int32_t length = c.result == 0 ? 0 : static_cast<int32_t>(c.buffer.size());
    EXPECT_EQ(ExZqMemChange(context_.get(), buffer.data(), c.search, c.replacement, length), c.result) << c.buffer;
    EXPECT_EQ(buffer.substr(0, c.after.size()), c.after);
  }
}

// A result longer than the 8,192-byte work area leaves the buffer as it was.
TEST_F(ByteOperations, ChangePastTheWorkAreaLeavesTheBuffer) {
  std::string buffer(5000, 'A');
  std::string before = buffer;
  // The 5,000 characters would become 10,000 bytes. The buffer has room for them, so the refusal
  // can come only from the work area.
  buffer.resize(12000, '\0');
  EXPECT_EQ(ExZqMemChange(context_.get(), buffer.data(), "A", "XY", 5000), -1);
  EXPECT_EQ(buffer.substr(0, 5000), before);
  EXPECT_EQ(buffer[5000], '\0');
}

TEST_F(ByteOperations, ChangeNullTurnsOneByteNulsIntoSpaces) {
  // The zero at the end directly follows the two-byte character 0x81 0x40, which must pass
  // unchanged while that zero still becomes a space.
  char buffer[] = {'A', '\0', 'B', '\x81', '\x40', '\0'};
  ExZqMemChangeNull(context_.get(), buffer, 6);
  const char expected[] = {'A', ' ', 'B', '\x81', '\x40', ' '};
  EXPECT_EQ(std::memcmp(buffer, expected, 6), 0);
}

}  // namespace
