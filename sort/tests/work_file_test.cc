// The work file: names, safe creation, block transfers, the block header
// and the failures each maps to.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "sort/collator/engine_blocks.h"
#include "sort/collator/run_block.h"
#include "sort/collator/work_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace recordcollator {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// The file holds the one word "planted"; the link test reads it back to show that the target of a
// link was not overwritten.
void plant(const std::string& path) { std::ofstream(path) << "planted"; }

// The number becomes four uppercase hexadecimal digits padded with zeros, so 0x7 gives 0007, and a
// folder that already ends in a slash gets no second one.
TEST(WorkFileTest, NamesJoinTheFolderWithOneSlash) {
  EXPECT_EQ(work_file_name("/var/sortwork", 0x1A2B), "/var/sortwork/~SRT1A2B.TMP");
  EXPECT_EQ(work_file_name("/var/sortwork/", 0x7), "/var/sortwork/~SRT0007.TMP");
}

TEST(WorkFileTest, FolderComesFromRanoxTmpdirThenTempThenTmpdir) {
  ScopedEnv a("RANOX_TMPDIR", nullptr), b("TEMP", nullptr), c("TMPDIR", "/c");
  EXPECT_EQ(work_file_folder(), "/c");
  // TMPDIR is still "/c" here, so getting "/b" shows that TEMP wins over it; the next step puts
  // RANOX_TMPDIR over both in the same way.
  ScopedEnv d("TEMP", "/b");
  EXPECT_EQ(work_file_folder(), "/b");
  ScopedEnv e("RANOX_TMPDIR", "/a");
  EXPECT_EQ(work_file_folder(), "/a");
  ScopedEnv f("RANOX_TMPDIR", nullptr), g("TEMP", nullptr), h("TMPDIR", nullptr);
  EXPECT_EQ(work_file_folder(), std::nullopt);
}

TEST(WorkFileTest, TakenNamesAndPlantedLinksAreSkippedAndTheNameIsGoneAtOnce) {
  TempDir folder;
  std::string dir = folder.path().string();
  plant(work_file_name(dir, 5));
  plant(folder.file("victim"));
  // Number 6 is a link to an existing file and number 7 a link to nothing. With the plain file at
  // 5, the first free name is 8, the fourth of the ten attempts allowed.
  std::filesystem::create_symlink(folder.file("victim"), work_file_name(dir, 6));
  std::filesystem::create_symlink(folder.file("nowhere"), work_file_name(dir, 7));
  WorkFile file;
  ASSERT_TRUE(file.create_in(dir, 5, 10, 1024));
  EXPECT_EQ(file.path(), work_file_name(dir, 8));
  // The path is still reported although the name has left the folder; the transfers below work on
  // the file that stays open.
  EXPECT_FALSE(std::filesystem::exists(file.path()));
  // Creating through the dangling link would have made this file.
  EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere")));
  std::ifstream victim(folder.file("victim"));
  std::string text;
  victim >> text;
  EXPECT_EQ(text, "planted");

  // Blocks go out and come back; a block beyond the end is a short read.
  std::vector<uint8_t> out(2048), in(2048);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(file.write_blocks(3, 2, out.data()));
  ASSERT_TRUE(file.read_blocks(3, 2, in.data()));
  EXPECT_EQ(in, out);
  // Blocks 3 and 4 were written, so block 5 is the first one past the end.
  EXPECT_FALSE(file.read_blocks(5, 1, in.data()));
  EXPECT_EQ(file.failure().status, kStatusWorkFileFailure);
  EXPECT_EQ(file.failure().detail, 135u);
  EXPECT_EQ(file.failure().operation, kOpRead);
  EXPECT_TRUE(file.close());
}

struct CreateCase {
  const char* what;
  std::string folder;
  const char* fault;
  uint16_t status;
};

TEST(WorkFileTest, CreationFailuresMapToTheirStatus) {
  TempDir folder;
  std::string dir = folder.path().string();
  plant(folder.file("plain"));
  // The numbers wrap at kNameNumbers, which makes the planted names 0x7FFF, 0 and 1.
  for (uint32_t n = 0; n < 3; ++n) plant(work_file_name(dir, (0x7FFF + n) % kNameNumbers));
  // A null fault leaves the failure to the folder itself. In the other rows the number after the
  // equals sign is the errno to inject. Those rows use the folder whose three names are all taken,
  // so a status other than kStatusCreateFailed shows that the injected error was reported and not
  // the taken names.
  const CreateCase cases[] = {
      {"folder is a file", folder.file("plain"), nullptr, kStatusCreateFailed},
      {"folder missing", folder.file("missing"), nullptr, kStatusCreateFailed},
      {"folder too long", dir + "/" + std::string(kMaxFolderLength, 'x'), nullptr, kStatusCreateFailed},
      {"every name taken (wrapping)", dir, nullptr, kStatusCreateFailed},
      {"access denied", dir, "private_file_create=13", kStatusIoError},
      {"too many open files", dir, "private_file_create=24", kStatusIoError},
      {"read-only file system", dir, "private_file_create=30", kStatusOpenFailed},
  };
  for (const CreateCase& c : cases) {
    ScopedEnv fault("COBPLAT_FAULT", c.fault);
    WorkFile file;
    // Names 0x7FFF, 0, 1 are taken: three attempts from 0x7FFF find none.
    EXPECT_FALSE(file.create_in(c.folder, 0x7FFF, 3, 1024)) << c.what;
    EXPECT_EQ(file.failure().status, c.status) << c.what;
    EXPECT_EQ(file.failure().operation, kOpOpen) << c.what;
  }
  // Having no folder at all gives the same status as a folder that is missing.
  WorkFile none;
  EXPECT_FALSE(none.create_in(std::nullopt, 0, 3, 1024));
  EXPECT_EQ(none.failure().status, kStatusCreateFailed);
}

TEST(WorkFileTest, TransferFailuresMapToTheirStatus) {
  TempDir folder;
  WorkFile file;
  ASSERT_TRUE(file.create_in(folder.path().string(), 0, 1, 1024));
  std::vector<uint8_t> block(1024);
  // Error numbers 28 (no space) and 122 (quota exceeded) both become disk full with detail 27,
  // while 5 is passed through unchanged as the detail.
  const struct {
    const char* fault;
    bool write;
    uint16_t status;
    uint32_t detail;
  } cases[] = {
      {"private_file_write=28", true, kStatusDiskFull, 27},
      {"private_file_write=122", true, kStatusDiskFull, 27},
      {"private_file_write=5", true, kStatusIoError, 5},
      {"private_file_read=5", false, kStatusIoError, 5},
  };
  for (const auto& c : cases) {
    ScopedEnv fault("COBPLAT_FAULT", c.fault);
    // Nothing has been written to block 1, yet the read row expects the injected error and not the
    // short-read status with detail 135.
    EXPECT_FALSE(c.write ? file.write_blocks(1, 1, block.data()) : file.read_blocks(1, 1, block.data())) << c.fault;
    EXPECT_EQ(file.failure().status, c.status) << c.fault;
    EXPECT_EQ(file.failure().detail, c.detail) << c.fault;
    EXPECT_EQ(file.failure().operation, c.write ? kOpWrite : kOpRead) << c.fault;
  }
}

TEST(RunBlockTest, HeaderIsThreeLittleEndianWords) {
  uint8_t block[12];
  encode_run_block_header({0x01020304, 0x0A0B0C0D, 7}, block);
  // The lowest byte comes first in each word: 0x01020304 is stored as 4, 3, 2, 1.
  const uint8_t expected[12] = {4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 7, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(block, expected, 12));
  RunBlockHeader back = decode_run_block_header(block);
  EXPECT_EQ(back.run_link, 0x01020304u);
  EXPECT_EQ(back.next_block, 0x0A0B0C0Du);
  EXPECT_EQ(back.record_count, 7u);
  // The 12-byte header and one record of 21492 bytes fill the block of 21504 exactly, so this is
  // the largest record that still fits.
  EXPECT_EQ(records_per_block(21504, 21492), 1u);
}

}  // namespace
}  // namespace recordcollator
