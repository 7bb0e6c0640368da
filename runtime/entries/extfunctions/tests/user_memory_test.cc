#include <cstring>

#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/extfunctions.h"

namespace {

using UserMemoryTest = core_testing::RunUnitTest;

TEST_F(UserMemoryTest, BlocksOfBothKindsAreTaggedAndGivenBack) {
  for (int32_t kind : {0, 1}) {
    void* pointer = nullptr;
    ASSERT_EQ(COB_ALLOC_MEMORY(&pointer, 100, kind), 0) << kind;
    const char* head = static_cast<const char*>(pointer) - 8;
    EXPECT_EQ(std::memcmp(head, "ALLC", 4), 0);
    int32_t stored_kind;
    std::memcpy(&stored_kind, head + 4, 4);
    EXPECT_EQ(stored_kind, kind);
    EXPECT_EQ(static_cast<const char*>(pointer)[99], 0) << "zero-filled";
    EXPECT_EQ(COB_FREE_MEMORY(&pointer), 0);
    EXPECT_NE(pointer, nullptr) << "the caller's item is left as it was";
    EXPECT_EQ(COB_FREE_MEMORY(&pointer), -1) << "a freed block is not read again";
  }
}

TEST_F(UserMemoryTest, SizesAndKindsOutOfRange) {
  void* pointer = nullptr;
  const std::pair<int32_t, int32_t> refused[] = {{0, 0}, {-1, 0}, {2147483640, 0}, {16, 2}, {16, -1}};
  for (auto [size, kind] : refused) EXPECT_EQ(COB_ALLOC_MEMORY(&pointer, size, kind), -1) << size << " " << kind;
  EXPECT_EQ(pointer, nullptr);
}

TEST_F(UserMemoryTest, AddressesThatDidNotComeFromAllocIsRefusedUnread) {
  void* null_pointer = nullptr;
  EXPECT_EQ(COB_FREE_MEMORY(&null_pointer), -1);
  // A program's own item, even one that looks like a block.
  char forged[16] = {'A', 'L', 'L', 'C', 0, 0, 0, 0};
  void* inside = forged + 8;
  EXPECT_EQ(COB_FREE_MEMORY(&inside), -1);
  // An address whose eight bytes before it are not the process's to read.
  void* first_page = reinterpret_cast<void*>(uintptr_t{4});
  EXPECT_EQ(COB_FREE_MEMORY(&first_page), -1);
}

TEST_F(UserMemoryTest, RunUnitMemoryNeedsARunUnit) {
  void* pointer = nullptr;
  ASSERT_EQ(COB_ALLOC_MEMORY(&pointer, 10, 1), 0);
  void* other = nullptr;
  int32_t from_other_thread = 0;
  std::thread([&] {
    from_other_thread = COB_ALLOC_MEMORY(&other, 10, 1);
    // The block of the test's run unit cannot be freed from a thread without one.
    EXPECT_EQ(COB_FREE_MEMORY(&pointer), -1);
  }).join();
  EXPECT_EQ(from_other_thread, -3);
  EXPECT_EQ(COB_FREE_MEMORY(&pointer), 0);
}

}  // namespace
