// FU0MEMO: the registry of the utility's memory blocks.
#include <gtest/gtest.h>

#include <vector>

#include "files/tools/filetools.h"
#include "files/tools/services/services.h"

namespace {

TEST(MemoryRegistry, RequestsAndPages) {
  ASSERT_EQ(FU0MEMO(nullptr, 4, 0, nullptr), 0);
  int never = 0;
  void* stranger = &never;
  EXPECT_EQ(FU0MEMO(nullptr, 3, 0, &stranger), 0);  // no page yet: nothing to find
  EXPECT_EQ(FU0MEMO(nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(FU0MEMO(nullptr, 1, 0, nullptr), 0);
  EXPECT_EQ(FU0MEMO(nullptr, 9, 0, nullptr), -1);

  std::vector<void*> blocks(257);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(FU0MEMO(nullptr, 2, 16, &blocks[i]), 0);
  EXPECT_EQ(filetools::registry_page_count(), 1);
  ASSERT_EQ(FU0MEMO(nullptr, 2, 16, &blocks[256]), 0);
  EXPECT_EQ(filetools::registry_page_count(), 2);  // the 257th block opened a second page
  auto* bytes = static_cast<unsigned char*>(blocks[256]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);

  EXPECT_EQ(FU0MEMO(nullptr, 3, 0, &stranger), -1);  // never allocated
  void* freed = blocks[7];
  EXPECT_EQ(FU0MEMO(nullptr, 3, 0, &blocks[7]), 0);
  EXPECT_EQ(blocks[7], freed);  // the pointer is left as it was
  EXPECT_EQ(FU0MEMO(nullptr, 3, 0, &freed), -1);  // freed twice
  void* reused = nullptr;
  ASSERT_EQ(FU0MEMO(nullptr, 2, 8, &reused), 0);  // takes the freed slot
  EXPECT_EQ(filetools::registry_page_count(), 2);

  EXPECT_EQ(FU0MEMO(nullptr, 4, 0, nullptr), 0);
  EXPECT_EQ(filetools::registry_page_count(), 0);
}

}  // namespace
