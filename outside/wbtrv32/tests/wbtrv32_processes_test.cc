// Btrieve files between processes: exclusive use, record locks with the
// no-wait biases, all freed when their holder is killed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "outside/isamcore/tests/isam_test_support.h"
#include "testing/temp_dir.h"
#include "outside/wbtrv32/tests/btrieve_test_support.h"

namespace {

using btrieve_test::File;
using isam_test::Child;

// Checks how Btrieve calls behave when several processes use one file: who is refused, what a
// waiting reader gets, when changes become visible and what survives a kill. SetUp writes two
// records and closes the file again, so a test starts without an open handle of its own. The
// children make their calls through the same library entry, and the parent goes on once ready()
// has answered. Their File objects are static so that they outlive the child's body and the file
// stays open while the parent checks.
class Wbtrv32ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = folder_.file("shared.btr");
    File file;
    // The key is bytes 1 to 4, with neither the duplicates nor the modifiable flag. The updates
    // here therefore change only bytes 5 to 8, as from 0005EEEE to 0005ZZZZ.
    ASSERT_EQ(file.create(name_, btrieve_test::layout(8, {{{1, 4, 0, kBtrString}}})), kBtrOk);
    ASSERT_EQ(file.open(name_), kBtrOk);
    for (const char* record : {"0001AAAA", "0002BBBB"}) ASSERT_EQ(file.insert(record), kBtrOk);
    // A handle left open here would turn the exclusive open in the first test into status 88.
    ASSERT_EQ(file.close(), kBtrOk);
  }
  testing_support::TempDir folder_;
  std::string name_;
};

TEST_F(Wbtrv32ProcessTest, ExclusiveUseRefusedWith85AndSharedUseRefusesExclusiveWith88) {
  {
    Child holder([&] {
      static File file;
      if (file.open(name_, kBtrExclusive) != kBtrOk) _exit(1);
    });
    ASSERT_TRUE(holder.ready());
    File file;
    EXPECT_EQ(file.open(name_), kBtrFileLocked);
    holder.kill_now();
    EXPECT_EQ(file.open(name_, kBtrExclusive), kBtrOk) << "freed with its killed holder";
    // The exclusive use has to end here, or the sharer below would be refused with 85.
    file.close();
  }
  Child sharer([&] {
    static File file;
    if (file.open(name_) != kBtrOk) _exit(1);
  });
  ASSERT_TRUE(sharer.ready());
  File file;
  EXPECT_EQ(file.open(name_, kBtrExclusive), kBtrIncompatibleMode);
  EXPECT_EQ(file.open(name_), kBtrOk);
  file.close();
}

TEST_F(Wbtrv32ProcessTest, ARecordLockedByAnotherProcessAnswers84AtOnce) {
  for (int32_t bias : {kBtrSingleNoWait, kBtrMultipleNoWait}) {
    Child holder([&] {
      static File file;
      std::string record(8, '\0');
      if (file.open(name_) != kBtrOk || file.op(kBtrGetFirst + bias, record) != kBtrOk) _exit(1);
    });
    ASSERT_TRUE(holder.ready());
    File file;
    ASSERT_EQ(file.open(name_), kBtrOk);
    EXPECT_EQ(file.read(kBtrGetFirst + bias, 8), "status 84") << bias;
    // This makes 0001 the current record, so the Update below is stopped by the other process's
    // lock and not by status 8 for want of a position.
    std::string record = file.read(kBtrGetFirst, 8);
    EXPECT_EQ(record, "0001AAAA") << "a read without a lock is not refused";
    EXPECT_EQ(file.op(kBtrUpdate, record), kBtrRecordLocked);
    EXPECT_EQ(file.read(kBtrGetLast + bias, 8), "0002BBBB");
    holder.kill_now();
    EXPECT_EQ(file.read(kBtrGetFirst + bias, 8), "0001AAAA");
    EXPECT_EQ(file.op(kBtrUnlock, record, bias == kBtrMultipleNoWait ? kBtrUnlockMultiple : kBtrUnlockSingle), kBtrOk);
    file.close();
  }
}

// A read with a waiting lock bias hands out the record as the lock's
// holder left it, not as it was when the read found it locked.
TEST_F(Wbtrv32ProcessTest, AWaitingLockReadsTheRecordAsItsHolderLeftIt) {
  File holder;
  std::string record(8, '\0');
  ASSERT_EQ(holder.open(name_), kBtrOk);
  ASSERT_EQ(holder.op(kBtrGetFirst + kBtrSingleNoWait, record), kBtrOk);
  std::string seen = folder_.file("seen");
  // The waiter is forked before this process makes its next call.
  std::thread waiting([&] {
    Child waiter([&] {
      static File file;
      std::string read = file.open(name_) == kBtrOk ? file.read(kBtrGetFirst + kBtrSingleWait, 8) : "no open";
      // A forked child shares no variables with the test, so the result travels through a file,
      // which the temporary stream closes at the end of the statement.
      std::ofstream(seen) << read;
    });
    // ready() waits for the child, which waits for the Update below; on the main thread that
    // Update would not be reached in time.
    EXPECT_TRUE(waiter.ready());
  });
  // Gives the child time to reach the lock. If the Update came first, the read would find 0001ZZZZ
  // without having waited, and the test would pass without proving anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  record = "0001ZZZZ";
  EXPECT_EQ(holder.op(kBtrUpdate, record), kBtrOk) << "which frees the lock";
  waiting.join();
  std::ifstream in(seen);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0001ZZZZ");
  holder.close();
}

// The reader keeps what it read from one call to the next (its snapshot and
// the records it fetched ahead) only while no other process changed the file.
TEST_F(Wbtrv32ProcessTest, AReaderSeesAnotherProcesssChangesOnceTheirCallsReturned) {
  {
    File writer;
    ASSERT_EQ(writer.open(name_), kBtrOk);
    ASSERT_EQ(writer.insert("0003CCCC"), kBtrOk);
    ASSERT_EQ(writer.insert("0005EEEE"), kBtrOk);
    ASSERT_EQ(writer.close(), kBtrOk);
  }
  // Another process replaces the record of `key` and adds `added`.
  auto change = [&](const char* key, const char* replacement, const char* added) {
    Child changer([&] {
      static File other;
      std::string record(8, '\0');
      if (other.open(name_) != kBtrOk) _exit(1);
      std::memcpy(other.key, key, 4);
      if (other.op(kBtrGetEqual, record) != kBtrOk) _exit(1);
      record = replacement;
      if (other.op(kBtrUpdate, record) != kBtrOk || (added != nullptr && other.insert(added) != kBtrOk)) _exit(1);
    });
    return changer.ready();
  };
  // The records read on until a status other than success.
  auto read_on = [](File& file, int32_t operation) {
    std::string records, record(8, '\0');
    while (file.op(operation, record) == kBtrOk) records += record + ' ';
    return records;
  };
  File file;
  ASSERT_EQ(file.open(name_), kBtrOk);
  ASSERT_EQ(file.read(kBtrGetFirst, 8), "0001AAAA");
  ASSERT_EQ(file.read(kBtrGetNext, 8), "0002BBBB");
  ASSERT_EQ(file.read(kBtrGetNext, 8), "0003CCCC");
  // 0004 lands between the current record 0003 and the 0005 that may already be fetched, so a kept
  // record would show as a missing 0004 or an old 0005.
  ASSERT_TRUE(change("0005", "0005ZZZZ", "0004DDDD"));
  EXPECT_EQ(read_on(file, kBtrGetNext), "0004DDDD 0005ZZZZ ") << "records fetched before the change are not kept";
  ASSERT_TRUE(change("0002", "0002YYYY", nullptr));
  std::memcpy(file.key, "0002", 4);
  EXPECT_EQ(file.read(kBtrGetEqual, 8), "0002YYYY") << "a search after the change finds it";
  ASSERT_EQ(file.read(kBtrGetFirst, 8), "0001AAAA");
  ASSERT_EQ(file.read(kBtrStepNext, 8), "0002YYYY");
  ASSERT_EQ(file.read(kBtrStepNext, 8), "0003CCCC");
  // Step Next follows insertion: 0005 was added before 0004, and its update does not move it.
  ASSERT_TRUE(change("0005", "0005XXXX", "0006FFFF"));
  EXPECT_EQ(read_on(file, kBtrStepNext), "0005XXXX 0004DDDD 0006FFFF ") << "in the order of insertion";
  EXPECT_EQ(file.close(), kBtrOk);
}

TEST_F(Wbtrv32ProcessTest, AWriterKilledMidwayLeavesASoundDatabaseWithEveryAcknowledgedRecord) {
  File writer;
  int32_t acknowledged = isam_test::acknowledged_before_kill(
      [&](int32_t n) {
        static bool opened = writer.open(name_) == kBtrOk;
        char record[9];
        // Numbering starts after the two records of SetUp: n = 1 gives 0003DATA. The remainder
        // keeps the number at four digits, so the text and its zero fill the nine bytes exactly.
        std::snprintf(record, sizeof record, "%04uDATA", static_cast<unsigned>(n + 2) % 10000u);
        return opened && writer.insert(std::string(record, 8)) == kBtrOk;
      },
      200);
  ASSERT_GE(acknowledged, 200);
  EXPECT_EQ(isam_test::sqlite3_tool(name_, "PRAGMA integrity_check"), "ok");
  File reader;
  ASSERT_EQ(reader.open(name_), kBtrOk);
  for (int32_t n = 1; n <= acknowledged; ++n) {
    std::snprintf(reader.key, 5, "%04u", static_cast<unsigned>(n + 2) % 10000u);
    // A failed read returns a text such as "status 4", whose first four characters match no key.
    ASSERT_EQ(reader.read(kBtrGetEqual, 8).substr(0, 4), std::string(reader.key, 4)) << n;
  }
  reader.close();
}

}  // namespace
