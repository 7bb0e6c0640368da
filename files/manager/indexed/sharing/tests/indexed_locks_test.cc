// Two processes on one indexed file: the header lock keeps out other
// writers and readers, and a refresh after the lock picks up what the other
// process changed.
#include <gtest/gtest.h>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

class IndexedLocksTest : public IndexedFileTest {
 protected:
  void SetUp() override {
    IndexedFileTest::SetUp();
    FileSpec spec;
    spec.keys = {{{{0, 4, false}}, false}, {{{4, 1, false}}, true}};
    spec.block_length = 256;
    ASSERT_EQ(create(spec), kFmOk);
    add_records(0, 20);
    ASSERT_EQ(reopen(), kFmOk);
  }
  void add_records(int first, int count) {
    for (int i = first; i < first + count; ++i) {
      char record[8];
      std::snprintf(record, sizeof record, "%04d%c", i % 10000, 'a' + i % 3);
      ASSERT_EQ(write(record), kFmOk);
    }
  }
  // The changes of a writer reach the disk before its header lock goes,
  // and its journal goes with them, as at the end of every change.
  static bool publish() {
    if (write_header() != kFmOk || flush_blocks(kFlushWrite) != kFmOk) return false;
    journal_commit();
    return true;
  }
  // In a helper process: this process's own open of the file, and a reader
  // byte of its own (a forked process starts with its parent's slot).
  bool open_in_helper() {
    open_mode_slot_start() += 1;
    return reopen() == kFmOk;
  }
};

TEST_F(IndexedLocksTest, HeaderLockExcludesOtherWritersAndReaders) {
  ASSERT_EQ(take_header_lock(), kFmOk);
  HelperProcess other([&] {
    if (!open_in_helper()) return false;
    bool header_refused = os_lock_file(kLockWholeFileArea, current_file().file->os) == kFmLockConflict;
    bool read_refused = os_lock_file(0, current_file().file->os) == kFmLockConflict;
    return header_refused && read_refused;
  });
  EXPECT_TRUE(other.ok());
  other.finish();
  ASSERT_EQ(release_header_lock(), kFmOk);
  // Readers do not exclude one another.
  ASSERT_EQ(take_read_lock(), kFmOk);
  HelperProcess reader([&] { return open_in_helper() && take_read_lock() == kFmOk && release_read_lock() == kFmOk; });
  EXPECT_TRUE(reader.ok());
  reader.finish();
  EXPECT_EQ(release_read_lock(), kFmOk);
}

TEST_F(IndexedLocksTest, RefreshPicksUpAnotherProcesssRecords) {
  ASSERT_EQ(take_read_lock(), kFmOk);
  ASSERT_EQ(refresh_header(), kFmOk);
  ASSERT_EQ(scan(0).size(), 20u);  // blocks cached
  ASSERT_EQ(release_read_lock(), kFmOk);
  EXPECT_EQ(counter_unchanged(), kFmOk);
  HelperProcess writer([&] {
    if (!open_in_helper() || take_header_lock() != kFmOk || refresh_header() != kFmOk) return false;
    add_records(100, 30);
    return publish() && release_header_lock() == kFmOk;
  });
  ASSERT_TRUE(writer.ok());
  writer.finish();
  EXPECT_EQ(counter_unchanged(), kFileChanged);
  ASSERT_EQ(take_header_lock(), kFmOk);
  ASSERT_EQ(refresh_header(), kFmOk);
  EXPECT_EQ(file_state().header.record_count, 50u);
  EXPECT_EQ(scan(0).size(), 50u);
  EXPECT_EQ(scan(1).size(), 50u);
  expect_sound();
  // A second refresh under the same lock does nothing.
  EXPECT_TRUE(file_state().header_current);
  ASSERT_EQ(release_header_lock(), kFmOk);
  EXPECT_FALSE(file_state().header_current);
}

TEST_F(IndexedLocksTest, KeysThatDidNotChangeKeepTheirCachedBlocks) {
  select_key(1);
  uint32_t alternate_root = key_descriptor().root;
  ASSERT_EQ(scan(1).size(), 20u);
  ASSERT_TRUE(block_cached(alternate_root));
  HelperProcess writer([&] {
    if (!open_in_helper() || take_header_lock() != kFmOk || refresh_header() != kFmOk) return false;
    // Only the prime key's update counter advances.
    select_key(0);
    vxkf::increment(key_descriptor().update);
    vxkf::increment(file_state().header.modification);
    return publish() && release_header_lock() == kFmOk;
  });
  ASSERT_TRUE(writer.ok());
  writer.finish();
  select_key(0);
  uint32_t prime_root = key_descriptor().root;
  ASSERT_EQ(take_read_lock(), kFmOk);
  ASSERT_EQ(refresh_header(), kFmOk);
  EXPECT_TRUE(block_cached(alternate_root));
  EXPECT_FALSE(block_cached(prime_root));
  ASSERT_EQ(release_read_lock(), kFmOk);
}

TEST_F(IndexedLocksTest, AHeaderThatWentBackIsRefused) {
  vxkf::increment(file_state().header.modification);  // memory ahead of the disk
  EXPECT_EQ(refresh_header(), kHeaderWentBack);
}

}  // namespace
}  // namespace filekeeper::indexed
