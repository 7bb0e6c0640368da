// Writes the files that the tables of every fixture give, read into each
// target code kind, for check_read_images.py to decode apart from the
// library, into the folder that FORMDEFS_WRITE_DUMP names (a folder of its
// own otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"
#include "forms/engine/formdefs/tests/write/write_blocks.h"
#include "testing/temp_dir.h"

namespace formdefs::testing {
namespace {

TEST(WriteDumpTest, FilesOfEveryFixture) {
  testing_support::TempDir own;
  const char* named = std::getenv("FORMDEFS_WRITE_DUMP");
  const std::string folder = named != nullptr ? std::string(named) : own.file("files");
  std::filesystem::create_directories(folder);
  for (const FixtureImage& fixture : fixture_images()) {
    if (fixture.code != 0 || !fixture.keep_kind || fixture.name == "class0_v11_references") continue;
    for (const uint8_t target : {128, 4, 3, 0}) {
      const std::string path = folder + "/" + fixture.name + "." + std::to_string(target) + ".1.fdi";
      ASSERT_GE(read_and_write(read_fixture(fixture.name + ".fdi"), target, path), 0) << fixture.name;
    }
  }
}

}  // namespace
}  // namespace formdefs::testing
