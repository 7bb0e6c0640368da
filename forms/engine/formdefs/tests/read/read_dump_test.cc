// Writes the tables that reads of the fixture images give, into every
// target code kind and byte order, for check_read_images.py to decode by
// the file format's layouts apart from the library, into the folder that
// FORMDEFS_READ_DUMP names (a folder of its own otherwise, so that runs of
// the whole program do not meet the decoding run). Each file holds the 72
// output sections in memory order, each led by its int32 length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"
#include "testing/temp_dir.h"

namespace formdefs::testing {
namespace {

TEST(ReadDumpTest, TablesOfEveryFixture) {
  testing_support::TempDir own;
  const char* named = std::getenv("FORMDEFS_READ_DUMP");
  const std::string folder = named != nullptr ? std::string(named) : own.file("tables");
  std::filesystem::create_directories(folder);
  for (const FixtureImage& fixture : fixture_images()) {
    if (fixture.code != 0 || !fixture.keep_kind || fixture.name == "class0_v11_references") continue;
    for (const uint8_t target : {128, 4, 3, 0, 5, 6}) {
      for (const uint8_t keep : {0, 1}) {
        ReadBlocks blocks(target);
        blocks.tables.mode = 0;
        blocks.request.keep_big_endian = keep;
        blocks.memory(read_fixture(fixture.name + ".fdi"));
        ASSERT_GE(blocks.read(), 0) << fixture.name;
        std::ofstream out(folder + "/" + fixture.name + "." + std::to_string(target) + "." + std::to_string(keep),
                          std::ios::binary);
        for (int j = 0; j < kSectionCount; ++j) {
          const SectionEntry& e = blocks.out(j);
          const uint32_t length = e.data == nullptr ? 0 : e.length;
          out.write(reinterpret_cast<const char*>(&length), 4);
          if (length > 0) out.write(reinterpret_cast<const char*>(e.data), length);
        }
      }
    }
  }
}

}  // namespace
}  // namespace formdefs::testing
