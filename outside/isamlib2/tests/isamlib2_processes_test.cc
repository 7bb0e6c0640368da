// isamlib2 between processes: exclusive use and record locks held by
// another process, freed when it is killed; a writer killed mid-way; a
// reader that sees another process's changes once their calls returned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/isamcore/tests/isam_test_support.h"
#include "outside/isamlib2/isamlib2.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using isam_test::Child;

// One part at offset 0 with length 4: of "0001AAAA" the key is "0001".
IsamKeyDescription prime_key() {
  IsamKeyDescription key{};
  key.parts = 1;
  key.part[0] = {0, 4, 0};
  return key;
}

class Isamlib2ProcessTest : public ::testing::Test {
 protected:
  // Each test starts from a closed file with two records, so that no handle or lock of this
  // process stands in the way of the children.
  void SetUp() override {
    path_ = folder_.file("shared");
    IsamKeyDescription key = prime_key();
    area_.record_length = 1;
    // 0x802 is 2 | 0x800, the same bits that the tests below pass to open() for exclusive use with
    // writing.
    int32_t handle = thr_isbuild(path_.c_str(), 8, &key, 0x802, &area_);
    ASSERT_GE(handle, 0);
    for (const char* record : {"0001AAAA", "0002BBBB"}) ASSERT_EQ(iswrite(handle, record), 0);
    ASSERT_EQ(isclose(handle), 0);
  }
  int32_t open(int32_t mode) {
    IsamKeyDescription key = prime_key();
    const IsamKeyDescription* keys[] = {&key};
    // This must be the record length given to the build, 8, or the open is refused.
    area_.record_length = 8;
    return thr_isopen2(path_.c_str(), mode, 1, keys, &area_);
  }

  // The records read from the current position on with READ NEXT.
  std::string read_on(int32_t handle) {
    // The loop ends at the first read that fails, whatever the error, so a read broken off early
    // shows up as records absent from the string. The buffer has no terminating zero, hence the
    // explicit length.
    std::string records;
    char record[8];
    while (isread(handle, record, kIsamNext) == 0) records += std::string(record, 8) + ' ';
    return records;
  }
  int32_t write_all(int32_t handle, std::initializer_list<const char*> records) {
    for (const char* record : records) {
      if (iswrite(handle, record) != 0) return -1;
    }
    return 0;
  }

  testing_support::TempDir folder_;
  std::string path_;
  IsamThreadArea area_{};
};

TEST_F(Isamlib2ProcessTest, ExclusiveUseOfAnotherProcessIsRefusedUntilItIsKilled) {
  Child holder([&] {
    // The child leaves with _exit, which runs no exit handlers, so it does not repeat the parent's
    // cleanup.
    if (open(2 | 0x800) < 0) _exit(1);
  });
  ASSERT_TRUE(holder.ready());
  // Sharing is refused as well: this open asks for 0x200, and the holder's exclusive use still
  // shuts it out.
  EXPECT_EQ(open(2 | 0x200), -1);
  EXPECT_EQ(area_.error, 113);
  holder.kill_now();
  // Exclusive use is asked for here because it would fail if any lock of the killed process
  // remained.
  int32_t handle = open(2 | 0x800);
  EXPECT_GE(handle, 0) << "the killed holder's lock is gone";
  isclose(handle);
}

TEST_F(Isamlib2ProcessTest, ARecordLockedByAnotherProcessIsRefusedAtOnce) {
  Child holder([&] {
    int32_t handle = open(2 | 0x200);
    char record[8];
    if (handle < 0 || isread(handle, record, kIsamFirst) != 0) _exit(1);  // locks record 0001
  });
  ASSERT_TRUE(holder.ready());
  int32_t handle = open(2 | 0x200);
  ASSERT_GE(handle, 0);
  char record[8];
  EXPECT_EQ(isread(handle, record, kIsamFirst), -1);
  EXPECT_EQ(area_.error, 107);
  // A rewrite by key needs no read before it, so it has to meet the other process's lock by
  // itself.
  EXPECT_EQ(isrewrite(handle, "0001ZZZZ"), -1);
  EXPECT_EQ(area_.error, 107);
  EXPECT_EQ(isread(handle, record, kIsamLast), 0) << "the other record is free";
  holder.kill_now();
  // The same handle succeeds without being opened again, and the unchanged text shows that the
  // refused rewrite stored nothing.
  EXPECT_EQ(isread(handle, record, kIsamFirst), 0);
  EXPECT_EQ(std::string(record, 8), "0001AAAA");
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2ProcessTest, AWriterKilledMidwayLeavesASoundDatabaseWithEveryAcknowledgedRecord) {
  // Into a file that holds records, and into one the writer builds empty
  // (whose new records it may hold back and write 32 at a time).
  for (bool built : {false, true}) {
    SCOPED_TRACE(built ? "built by the writer" : "opened with its records");
    // The handle starts at -1 so that the first call of the lambda opens or builds the file,
    // within the writer that is to be killed.
    int32_t handle = -1;
    int32_t acknowledged = isam_test::acknowledged_before_kill(
        [&](int32_t n) {
          if (handle < 0 && built) {
            IsamKeyDescription key = prime_key();
            area_.record_length = 1;
            handle = thr_isbuild(path_.c_str(), 8, &key, 0x802, &area_);
          }
          if (handle < 0) handle = open(2 | 0x800);
          char record[9];
          // The numbers start after the two records of SetUp: n = 1 writes "0003DATA". The
          // remainder keeps the key to four digits, so text and terminating zero fit the nine
          // bytes. In the second pass the same keys come again, which works because the build
          // leaves none of the first pass's records.
          std::snprintf(record, sizeof record, "%04uDATA", static_cast<unsigned>(n + 2) % 10000u);
          return iswrite(handle, record) == 0;
        },
        200);
    ASSERT_GE(acknowledged, 200);
    EXPECT_EQ(isam_test::sqlite3_tool(path_, "PRAGMA integrity_check"), "ok");
    handle = open(0 | 0x200);
    ASSERT_GE(handle, 0) << area_.error;
    IsamFileInfo info{};
    ASSERT_EQ(isindexinfo(handle, &info, 0), 0);
    // More records than acknowledged are allowed, since the kill can fall between storing a record
    // and reporting it. With 200 acknowledged, the opened file must hold at least 202 and the
    // built one at least 200.
    EXPECT_GE(info.records, static_cast<uint32_t>(acknowledged + (built ? 0 : 2)));
    char record[8];
    for (int32_t k = 1; k <= acknowledged; ++k) {
      char key[5];
      std::snprintf(key, sizeof key, "%04u", static_cast<unsigned>(k + 2) % 10000u);
      // A read by kIsamEqual takes the key from the record area, so the four key bytes are put
      // there first.
      std::memcpy(record, key, 4);
      ASSERT_EQ(isread(handle, record, kIsamEqual), 0) << "record " << k;
    }
    isclose(handle);
  }
}

TEST_F(Isamlib2ProcessTest, AReaderSeesAnotherProcesssChangesOnceTheirCallsReturned) {
  int32_t writer = open(2 | 0x800);
  // Key 0004 is left out so that the other process can later insert it in front of the reader.
  ASSERT_EQ(write_all(writer, {"0003CCCC", "0005EEEE"}), 0);
  ASSERT_EQ(isclose(writer), 0);
  int32_t handle = open(0 | 0x200);
  ASSERT_GE(handle, 0);
  char record[8];
  // The reader is placed on 0002 before the changes are made, so what it reads next lies in the
  // part that changes.
  ASSERT_EQ(isread(handle, record, kIsamFirst), 0);
  ASSERT_EQ(isread(handle, record, kIsamNext), 0);
  ASSERT_EQ(std::string(record, 8), "0002BBBB");
  Child changer([&] {
    // The child does not close its handle: the changes have to be visible from the moment its
    // calls returned.
    int32_t other = open(2 | 0x200);
    if (other < 0 || isrewrite(other, "0003ZZZZ") != 0 || iswrite(other, "0004DDDD") != 0) _exit(1);
  });
  ASSERT_TRUE(changer.ready());
  EXPECT_EQ(read_on(handle), "0003ZZZZ 0004DDDD 0005EEEE ") << "records read before the change are not kept";
  IsamKeyDescription key = prime_key();
  // START finds the record without delivering it, so the read by kIsamCurrent below must fetch the
  // text as it stands after the rewrite.
  ASSERT_EQ(isstart(handle, &key, 4, "0005", kIsamEqual), 0);
  Child rewriter([&] {
    int32_t other = open(2 | 0x200);
    if (other < 0 || isrewrite(other, "0005YYYY") != 0) _exit(1);
  });
  ASSERT_TRUE(rewriter.ready());
  ASSERT_EQ(isread(handle, record, kIsamCurrent), 0);
  EXPECT_EQ(std::string(record, 8), "0005YYYY") << "the record START found is read again";
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2ProcessTest, AnExclusiveWriterKilledBeforeItClosesLeavesEveryChangeToTheNextOpen) {
  Child writer([&] {
    int32_t handle = open(2 | 0x800);
    // The calls cover each kind of change: two new records, a rewrite, a delete, and a new record
    // under the deleted key. Replayed in another order, 0002 would be missing or refused.
    if (handle < 0 || write_all(handle, {"0003CCCC", "0004DDDD"}) != 0 || isrewrite(handle, "0001XXXX") != 0 ||
        isdelete(handle, "0002....") != 0 || iswrite(handle, "0002NEW.") != 0) {
      _exit(1);
    }
  });
  ASSERT_TRUE(writer.ready());
  writer.kill_now();
  // The check comes before the next open, so it looks at the database as the kill left it.
  EXPECT_EQ(isam_test::sqlite3_tool(path_, "PRAGMA integrity_check"), "ok");
  // An open for input, with mode 0, has to bring the changes back too.
  int32_t handle = open(0 | 0x200);
  ASSERT_GE(handle, 0) << area_.error;
  EXPECT_EQ(read_on(handle), "0001XXXX 0002NEW. 0003CCCC 0004DDDD ");
  ASSERT_EQ(isclose(handle), 0);
  // The changes put back are committed: the next writer goes on from them.
  handle = open(2 | 0x800);
  ASSERT_EQ(write_all(handle, {"0005EEEE"}), 0);
  ASSERT_EQ(isclose(handle), 0);
  handle = open(0 | 0x200);
  EXPECT_EQ(read_on(handle), "0001XXXX 0002NEW. 0003CCCC 0004DDDD 0005EEEE ");
  isclose(handle);
}

TEST_F(Isamlib2ProcessTest, AFileBuiltAgainAfterAKilledWriterHoldsNoneOfItsChanges) {
  std::string path = folder_.file("rebuilt");
  IsamKeyDescription key = prime_key();
  Child writer([&] {
    int32_t handle = thr_isbuild(path.c_str(), 8, &key, 0x802, &area_);
    if (handle < 0 || write_all(handle, {"0001OLD.", "0002OLD."}) != 0) _exit(1);
  });
  ASSERT_TRUE(writer.ready());
  writer.kill_now();
  // Built where changes are not gathered (every change synced), so that no
  // later open of the new file empties the old log for it.
  testing_support::ScopedEnv synced("COBPLAT_ISAM_SYNC", "FULL");
  int32_t handle = thr_isbuild(path.c_str(), 8, &key, 0x802, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  // The new key differs from the old ones, so an old record put back would appear beside it and
  // not be hidden by it.
  ASSERT_EQ(write_all(handle, {"0009NEW."}), 0);
  ASSERT_EQ(isclose(handle), 0);
  const IsamKeyDescription* keys[] = {&key};
  area_.record_length = 8;
  handle = thr_isopen2(path.c_str(), 0 | 0x200, 1, keys, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  EXPECT_EQ(read_on(handle), "0009NEW. ");
  isclose(handle);
}

}  // namespace
