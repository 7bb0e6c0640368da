// Sizes of file systems and memory as the kernel counts them.
#include "platform/os/files/file_system_sizes.h"

#include <gtest/gtest.h>

#include "platform/os/memory/memory_sizes.h"

namespace platform::os {
namespace {

TEST(SystemSizes, AFileSystemsFreeSpaceLiesWithinItsTotalAndAMissingFolderHasNone) {
  auto root = file_system_sizes("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_GT(root->total_kb, 0u);
  // File systems may keep blocks back for root, so a user's share can be smaller than the free
  // space, but not larger.
  EXPECT_LE(root->user_kb, root->free_kb);
  EXPECT_LE(root->free_kb, root->total_kb);
  EXPECT_FALSE(file_system_sizes("/no/such/folder").has_value());
  // The list may be empty, and then nothing is checked.
  for (const std::string& folder : local_file_system_folders()) EXPECT_EQ(folder.front(), '/') << folder;
}

TEST(SystemSizes, TheMachinesMemoryAndTheProcesssSizeAreRead) {
  SystemMemory memory = system_memory();
  EXPECT_GT(memory.total_kb, 0u);
  EXPECT_LE(memory.available_kb, memory.total_kb);
  // Swap has no lower bound here, as a machine may run without it and both counts are then 0.
  EXPECT_LE(memory.swap_free_kb, memory.swap_total_kb);
  EXPECT_GT(process_virtual_kb(), 0u);
  EXPECT_GT(address_space_kb(), 0u);
}

}  // namespace
}  // namespace platform::os
