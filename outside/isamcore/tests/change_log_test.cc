// The change log read back as the next open reads it: whole entries in
// sequence, and nothing from a torn entry or from before the log started
// again.
#include "outside/isamcore/change_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace {

using isamcore::ChangeKind;
using isamcore::ChangeLog;
using isamcore::LoggedChange;

std::vector<uint64_t> sequences(const std::vector<LoggedChange>& changes) {
  std::vector<uint64_t> numbers;
  for (const LoggedChange& change : changes) numbers.push_back(change.sequence);
  return numbers;
}

TEST(ChangeLogTest, ChangesReadBackWholeAndInOrder) {
  testing_support::TempDir folder;
  std::string path = folder.file("file.changes");
  EXPECT_TRUE(ChangeLog::read(path).empty()) << "no log: nothing to put back";
  ChangeLog log;
  ASSERT_TRUE(log.open(path, 41));
  ASSERT_TRUE(log.append(ChangeKind::kInsert, 7, 7, "0001AAAA"));
  ASSERT_TRUE(log.append(ChangeKind::kReplace, 7, 7, std::string("0001\0BBB", 8)));
  ASSERT_TRUE(log.append(ChangeKind::kRemove, 7, 7, ""));
  EXPECT_EQ(log.last_sequence(), 43u);
  // Read while the log is still mapped, as after a killed process.
  std::vector<LoggedChange> changes = ChangeLog::read(path);
  ASSERT_EQ(sequences(changes), (std::vector<uint64_t>{41, 42, 43}));
  EXPECT_EQ(changes[0].kind, ChangeKind::kInsert);
  EXPECT_EQ(changes[0].data, "0001AAAA");
  EXPECT_EQ(changes[1].data, std::string("0001\0BBB", 8));
  EXPECT_EQ(changes[2].kind, ChangeKind::kRemove);
  EXPECT_EQ(changes[2].id, 7);
}

TEST(ChangeLogTest, ATornEntryAndEntriesFromBeforeARestartAreNotRead) {
  testing_support::TempDir folder;
  std::string path = folder.file("file.changes");
  ChangeLog log;
  ASSERT_TRUE(log.open(path, 1));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(log.append(ChangeKind::kInsert, i + 1, i + 1, std::string(30, 'a' + i)));
  // Committed: the next entry overwrites the start; the older ones behind
  // it (of the same size here, so whole) are numbered lower and must not be
  // taken as following it.
  log.restart();
  ASSERT_TRUE(log.append(ChangeKind::kInsert, 5, 5, std::string(30, 'x')));
  EXPECT_EQ(sequences(ChangeLog::read(path)), (std::vector<uint64_t>{5}));
  ASSERT_TRUE(log.append(ChangeKind::kInsert, 6, 6, std::string(60, 'y')));
  log.close(false);
  // A process killed in the middle of copying the last entry.
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  size_t second_end = 2 * 40 + 30 + 60 + 2 * 8;
  ASSERT_GE(bytes.size(), second_end);
  bytes[second_end - 20] ^= 0x01;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(sequences(ChangeLog::read(path)), (std::vector<uint64_t>{5}));
  ChangeLog::clear(path);
  EXPECT_TRUE(ChangeLog::read(path).empty());
  EXPECT_FALSE(std::ifstream(path).good()) << "removed";
}

}  // namespace
