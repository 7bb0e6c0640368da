// FU1REORG: an indexed file after many deletions rebuilt smaller, with its
// records, keys and lengths, and the new file made with growth 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"

namespace {

using filetools_testing::Layout;
using filetools_testing::Outcome;
using Records = std::vector<std::string>;

// A prime key and two alternate keys with duplicates.
const Layout kThreeKeys{kFileIndexed, 100, 0, {{0, 4, 0}, {4, 3, kKeyDuplicates}, {7, 2, kKeyDuplicates}}};

// Fixture for the reorganize tests: record() makes data whose fields fit the key positions of
// kThreeKeys, delete_all_but() thins a file out through the file manager, and header() reads back
// what an indexed file says of itself.
class Reorganize : public filetools_testing::CommandTest {
 protected:
  // The records numbered 0 to count - 1, 100 bytes each.
  static std::string record(int number) {
    // The three numbers fill bytes 0-3, 4-6 and 7-8, one field per key, and 91 filler letters
    // bring the record to 100 bytes. Record 12 starts "001200502" and goes on with 'm'. Numbers
    // must stay below 10000, or the fields shift off their keys.
    char head[16];
    std::snprintf(head, sizeof head, "%04d%03d%02d", number, number % 7, number % 5);
    return std::string(head) + std::string(91, static_cast<char>('a' + number % 26));
  }
  // Deletes by prime key each record whose number is not a multiple of kept_every, so record 0
  // always stays. A failed ASSERT leaves only this helper; the calling test goes on.
  void delete_all_but(const std::string& name, int count, int kept_every) {
    Session session(path(name), kThreeKeys);
    // The key description is read from the file's own header before the open.
    ASSERT_EQ(FU0GETIX(&session.context, &session.file), 0);
    session.file.openMode = kOpenInputOutput;
    session.file.accessMode = kAccessKeyed;
    ASSERT_EQ(FU0FLOPN(&session.context, &session.file), 0) << session.file.errorNumber;
    for (int i = 0; i < count; ++i) {
      if (i % kept_every == 0) continue;
      std::string key = record(i).substr(0, 4);
      // Only the four bytes of the prime key are set in the record area, as the delete finds its
      // record by that key.
      std::memcpy(session.area, key.data(), 4);
      ASSERT_EQ(FU0FLDEL(&session.context, &session.file), 0) << session.file.errorNumber;
    }
    ASSERT_EQ(FU0FLCLS(&session.context, &session.file), 0);
  }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a failure
  // the block still comes back.
  UtilityFileBlock header(const std::string& name) {
    UtilityContext context{};
    UtilityFileBlock file{};
    std::string full = path(name);
    std::strncpy(file.fileName, full.c_str(), sizeof file.fileName - 1);
    file.fileNameLength = static_cast<int16_t>(full.size());
    EXPECT_EQ(FU0GETIX(&context, &file), 0) << file.errorNumber;
    return file;
  }
};

TEST_F(Reorganize, AfterDeletionsTheFileShrinksAndKeepsItsKeys) {
  constexpr int kCount = 600;
  Records all;
  for (int i = 0; i < kCount; ++i) all.push_back(record(i));
  make("old.idx", kThreeKeys, all);
  // Of 600 records 540 go and 60 stay: 0, 10, 20 up to 590.
  delete_all_but("old.idx", kCount, 10);
  Records kept;
  // The step must equal the kept_every passed above. Zero-padded numbers make this ascending order
  // the prime key order too.
  for (int i = 0; i < kCount; i += 10) kept.push_back(record(i));
  // Taken after the deletions, so the size check below measures against the thinned-out file, not
  // the full one.
  std::string before = testing_support::read_file(path("old.idx"));

  Outcome outcome = run(FU1REORG, {"filerepack", "-o", path("new.idx"), path("old.idx"), "-g"});
  ASSERT_EQ(outcome.result, 0) << outcome.console;
  EXPECT_EQ(outcome.console, "60 records were written.\n");
  EXPECT_EQ(testing_support::read_file(path("old.idx")), before);  // the old file is never changed
  EXPECT_LT(std::filesystem::file_size(path("new.idx")), before.size());
  EXPECT_EQ(records("new.idx", kThreeKeys), kept);
  // Every kept number is a multiple of 10, so all 60 records share the value "00" in this key; the
  // count shows that no duplicate was lost.
  Records by_second = records("new.idx", kThreeKeys, 2);
  EXPECT_EQ(by_second.size(), kept.size());
  UtilityFileBlock old_header = header("old.idx");
  UtilityFileBlock new_header = header("new.idx");
  EXPECT_EQ(new_header.keyCount, 3u);
  EXPECT_EQ(new_header.keyPartCount, old_header.keyPartCount);
  // Compares the whole array, any unused entries included, which header() zeroes beforehand in
  // both blocks.
  EXPECT_EQ(std::memcmp(new_header.keyParts, old_header.keyParts, sizeof old_header.keyParts), 0);
  EXPECT_EQ(new_header.headerMaxRecordLength, 100u);
  EXPECT_EQ(new_header.headerMinRecordLength, old_header.headerMinRecordLength);
  EXPECT_EQ(new_header.headerWord40, 1u);  // made with growth 1

  make("empty.idx", kThreeKeys, {});
  Outcome empty = run(FU1REORG, {"filerepack", "-o", path("empty2.idx"), path("empty.idx"), "-g"});
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.console, "0 records were written.\n");
  EXPECT_EQ(records("empty2.idx", kThreeKeys), Records{});
}

TEST_F(Reorganize, RefusedCommandLines) {
  make("old.idx", kThreeKeys, {record(1)});
  // Serves two cases: with -iR the stated organization is refused, without it the file itself is.
  make("rel", {kFileRelative, 10}, {"abcdefghij"});
  std::string out = "-o" + path("new.idx");
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"fu", out, "-iR", path("rel")}, "INPUT FILE: organization is not indexed"},
      {{"fu", out, "-e", path("old.idx")}, "OUTPUT FILE: extend is not allowed "},
      {{"fu", out, "-dIf(10)k(0,4)", path("old.idx")}, "OUTPUT FILE: record format is not allowed for this command"},
      {{"fu", out, "-iIv(10)", path("old.idx")}, "INPUT FILE: record format is not allowed for this command"},
      {{"fu", path("old.idx")}, "The output file name is missing."},
      {{"fu", out, path("rel")}, path("rel") + " is not an indexed file, or its header is damaged."},
  };
  for (const Case& c : cases) {
    Outcome outcome = run(FU1REORG, c.arguments);
    EXPECT_EQ(outcome.result, -1) << c.shown;
    EXPECT_EQ(outcome.boxes, "COBOL FILE UTILITY|warning|normal|" + c.shown + "\n\n");
  }
  // One check after the loop is enough, since no case removes the file.
  EXPECT_FALSE(std::filesystem::exists(path("new.idx")));
  // Even an output file without records counts as existing and is refused.
  make("taken.idx", kThreeKeys, {});
  Outcome exists = run(FU1REORG, {"filerepack", "-o", path("taken.idx"), path("old.idx"), "-g"});
  EXPECT_EQ(exists.result, -1);
  EXPECT_EQ(exists.console, path("taken.idx") + ": file error 40.\n");
}

}  // namespace
