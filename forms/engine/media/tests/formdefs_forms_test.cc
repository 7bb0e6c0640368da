// The checked-in form files of formdefs, read by its read entry and turned
// into media: each that formdefs reads gives a medium or an error pair, and
// the release leaves none of formdefs' blocks behind.
#include <gtest/gtest.h>

#include <string>

#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/media/medium_build.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"

namespace media_testing {
namespace {

using namespace formengine::media;

TEST(FormdefsForms, CheckedInFormsBecomeMedia) {
  const char* forms[] = {"class0_v5_a", "class0_v11_a", "class0_v11_b", "class0_v14_b", "class0_pmd12_a",
                         "class16_v3_a", "class17_v7_b"};
  int media = 0;
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const size_t live = formdefs::live_global_blocks();
    {
      std::string path = std::string(FORMDEFS_FIXTURES) + "/" + form + ".fdi";
      formdefs::testing::ReadBlocks read(4);
      read.file(path);
      ASSERT_GE(read.read(), 0);
      MediumError error;
      PMACSTBL* medium = build_user_medium(definition_of(read.tables), {}, &error);
      if (medium == nullptr) {
        EXPECT_LT(error.kind, 0);
        continue;
      }
      ++media;
      const PMedConst& c = *medium->constants;
      EXPECT_NE(c.definition_flags & kPositionsAbsolute, 0);
      EXPECT_EQ(c.index_count, medium->index_count);
      EXPECT_EQ(c.level, definition_of(read.tables).u8(13));
      release_medium(medium, true);
    }
    EXPECT_EQ(formdefs::live_global_blocks(), live);
  }
  EXPECT_GT(media, 0);
}

}  // namespace
}  // namespace media_testing
