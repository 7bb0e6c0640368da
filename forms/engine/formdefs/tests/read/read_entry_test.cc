// The read entry over the fixture images: from memory images and files,
// into each target code kind and byte order, and its refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/format/definition_fixture.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"

namespace formdefs::testing {
namespace {

TEST(ReadEntryTest, EveryAcceptedFixtureReadsIntoEachTarget) {
  for (const FixtureImage& fixture : fixture_images()) {
    if (fixture.code != 0 || !fixture.keep_kind) continue;
    const std::vector<uint8_t> file = read_fixture(fixture.name + ".fdi");
    if (fixture.name == "class0_v11_references") {
      // Its references lead outside their sections: refused, nothing kept.
      ReadBlocks blocks(3);
      blocks.memory(file);
      EXPECT_EQ(blocks.read(), -903);
      EXPECT_TRUE(blocks.nothing_held());
      continue;
    }
    for (const uint8_t target : {128, 4, 3, 0, 5, 6}) {
      for (const uint8_t keep : {0, 1}) {
        ReadBlocks blocks(target);
        blocks.tables.mode = 0;
        blocks.request.keep_big_endian = keep;
        blocks.memory(file);
        const int32_t result = blocks.read();
        EXPECT_GE(result, 0) << fixture.name << " target " << int(target) << " keep " << int(keep);
        if (result < 0) continue;
        const uint8_t* header = blocks.out(0).data;
        const uint8_t kind = target == 128 ? file[kHeaderCodeKind] & 0x0F : target;
        EXPECT_EQ(header[kHeaderCodeKind] & 0x0F, kind) << fixture.name;
        uint32_t total = 0;
        fcget32(header + kHeaderTotalLength, &total, keep ? 0 : 1);
        EXPECT_EQ(total, blocks.output_image().size()) << fixture.name << " target " << int(target);
      }
    }
  }
}

}  // namespace
}  // namespace formdefs::testing
