/*
 * Checks byte-range locks on one shared file by setting the test process against helper processes
 * that hold or probe ranges of the same file. The fixture writes a 64-byte file and opens it with
 * a fixed lockable limit; the ranges locked lie far beyond those 64 bytes, since a lock needs no
 * data under it. The tests go from record locks to raw ranges, waits and termination, and end with
 * the open-mode locks that decide which processes may have the file open together.
 */
#include "files/manager/os/byte_range_locks.h"

#include <gtest/gtest.h>

#include <thread>

#include "files/manager/filekeeper.h"
#include "files/manager/tests/os_test_support.h"
#include "platform/os/files/file_lock.h"

namespace filekeeper {
namespace {

namespace os = platform::os;

class ByteRangeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os_initialize();
    scratch_.write("shared.dat", std::string(64, 'd'));
  }
  void TearDown() override { os_finish(); }

  OsFile open(uint8_t mode) {
    OsFile file = os_file_for(scratch_.path("shared.dat"), mode);
    EXPECT_EQ(os_open_existing(file), kFmOk);
    // Set after the open, so that nothing the open leaves in this field can replace the limit that
    // the record lock test counts on.
    file.lockable_limit = 0x3FFFF5FE;
    return file;
  }
  // Another process that opens the file with `mode` and takes its open-mode
  // lock, holding it until finished.
  std::unique_ptr<HelperProcess> other_open(uint8_t mode, FmResultCode expected = kFmOk) {
    return std::make_unique<HelperProcess>([this, mode, expected] {
      OsFile file = open(mode);
      // The file is not closed here, because closing would release the lock the helper is meant to
      // hold. With an `expected` of kFmLockConflict, ok() being true means that the lock was
      // refused.
      return take_open_mode_lock(file, mode & kAccessMask, mode & kSharingMask) == expected;
    });
  }
  // Another process that holds [offset, offset + length) of the file.
  std::unique_ptr<HelperProcess> other_holds(uint64_t offset, uint64_t length) {
    return std::make_unique<HelperProcess>([this, offset, length] {
      os::FileHandle h = os::file_open(scratch_.path("shared.dat"), os::kAccessReadWrite,
                                       os::kShareReadWrite, os::Disposition::kOpenExisting);
      return os::lock_range(h, offset, length, true) == os::LockResult::kGranted;
    });
  }
  // The helper is a temporary that lasts until the end of this statement, so a successful probe is
  // not meant to keep its range from the probes that follow.
  bool other_can_lock(uint64_t offset, uint64_t length) { return other_holds(offset, length)->ok(); }

  ScratchFolder scratch_;
};

TEST_F(ByteRangeLockTest, RecordsAreLockedAsMirrorImagesBelowTheFileLockArea) {
  OsFile file = open(kAccessInputOutput | kShareAll);
  uint16_t granted = 0;
  ASSERT_EQ(os_lock_record(file, 10, 0, 0, granted), kFmOk);
  EXPECT_EQ(granted, 1);
  // A record's lock starts at 0x7FFFEBFE - offset - length. Ten bytes at offset 0 therefore cover
  // 0x7FFFEBF4 to 0x7FFFEBFD: both ends are refused to another process, and the byte on either
  // side is free. For 100 bytes the start is 0x7FFFEB9A.
  EXPECT_FALSE(other_can_lock(0x7FFFEBF4, 1));
  EXPECT_FALSE(other_can_lock(0x7FFFEBFD, 1));
  EXPECT_TRUE(other_can_lock(0x7FFFEBF3, 1));
  EXPECT_TRUE(other_can_lock(0x7FFFEBFE, 1));
  EXPECT_EQ(record_lock_position(0, 100), 0x7FFFEB9Au);
  // Locking its own range again through the same handle is granted.
  ASSERT_EQ(os_lock_record(file, 10, 0, 0, granted), kFmOk);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(os_unlock_record(file, 10, 0), kFmOk);
  EXPECT_TRUE(other_can_lock(0x7FFFEBF4, 10));
  // The last byte may not reach the lockable limit.
  EXPECT_EQ(os_lock_record(file, 2, 0x3FFFF5FD, 0, granted), kFmBeyondDisk);
  // One byte at 0x3FFFF5FD ends just below the limit of 0x3FFFF5FE, while two bytes would include
  // the limit itself. Unlocking applies the same check as locking.
  EXPECT_EQ(os_lock_record(file, 1, 0x3FFFF5FD, 0, granted), kFmOk);
  EXPECT_EQ(os_unlock_record(file, 2, 0x3FFFF5FD), kFmBeyondDisk);
  os_close(file);
}

TEST_F(ByteRangeLockTest, ARefusedLockIsAnAnswerNotAnError) {
  OsFile file = open(kAccessInputOutput | kShareAll);
  auto holder = other_holds(0x7FFFEB00, 16);
  ASSERT_TRUE(holder->ok());
  // Starts at 9, a value that is neither answer, so the 0 below shows that the refusal was
  // written.
  uint16_t granted = 9;
  EXPECT_EQ(os_lock_range(file, 0x7FFFEB08, 1, 0, granted), kFmOk);
  EXPECT_EQ(granted, 0);
  // The holder has 16 bytes from 0x7FFFEB00, the last at 0x7FFFEB0F, so 0x7FFFEB10 is the first
  // free one.
  EXPECT_EQ(os_lock_range(file, 0x7FFFEB10, 1, kLockTestOnly, granted), kFmOk);
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(other_can_lock(0x7FFFEB10, 1));  // a test takes nothing
  os_close(file);
}

TEST_F(ByteRangeLockTest, WaitsEndWithTheTerminationFlag) {
  OsFile file = open(kAccessInputOutput | kShareAll);
  auto holder = other_holds(0x7FFFEA00, 4);
  ASSERT_TRUE(holder->ok());
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SysSetTermination();
  });
  uint16_t granted = 9;
  EXPECT_EQ(os_lock_range(file, 0x7FFFEA00, 4, kLockWait, granted), kFmTerminated);
  EXPECT_EQ(granted, 0);
  stopper.join();
  // The ended wait leaves the flag set. The next wait thus starts with termination already asked
  // for, and would end at once if kLockIgnoreTermination had no effect.
  EXPECT_EQ(SysTestTermination(), 1u);
  // Asked to ignore termination, the wait goes on until the lock is free.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder->finish();
  });
  EXPECT_EQ(os_lock_range(file, 0x7FFFEA00, 4, kLockWait | kLockIgnoreTermination, granted), kFmOk);
  EXPECT_EQ(granted, 1);
  releaser.join();
  // The flag outlives the call that saw it, so it is cleared here before it can end the waits of
  // later tests in this process.
  SysResetTermination();
  EXPECT_EQ(SysTestTermination(), 0u);
  os_close(file);
}

TEST_F(ByteRangeLockTest, OpenModeLocksBetweenProcesses) {
  struct Case {
    const char* what;
    uint8_t first;
    uint8_t second;
    FmResultCode second_gets;
  } cases[] = {
      {"two readers", kAccessInput | kShareAll, kAccessInput | kShareAll, kFmOk},
      {"reader then exclusive", kAccessInput | kShareAll, kAccessInputOutput | kShareExclusive, kFmLockConflict},
      {"exclusive then reader", kAccessInput | kShareExclusive, kAccessInput | kShareAll, kFmLockConflict},
      {"writer then read-only sharer", kAccessOutput | kShareAll, kAccessInput | kShareReadOnly, kFmLockConflict},
      {"read-only sharer then writer", kAccessInput | kShareReadOnly, kAccessInputOutput | kShareAll, kFmLockConflict},
      {"read-only sharer then reader", kAccessInput | kShareReadOnly, kAccessInput | kShareAll, kFmOk},
      {"two writers", kAccessOutput | kShareAll, kAccessInputOutput | kShareAll, kFmOk},
  };
  for (const Case& c : cases) {
    // `first` lives for one turn of the loop. If the exclusive holder of the third case stayed,
    // the writer of the fourth could not take its lock.
    auto first = other_open(c.first);
    ASSERT_TRUE(first->ok()) << c.what;
    OsFile file = open(c.second);
    // The open itself succeeds in each case; a conflict shows only when the open-mode lock is
    // taken. The masks split the mode: 0x12 gives access 2 and sharing 0x10.
    EXPECT_EQ(take_open_mode_lock(file, c.second & kAccessMask, c.second & kSharingMask), c.second_gets)
        << c.what;
    os_close(file);
  }
  // Two readers elsewhere; a third process asking for the file exclusively.
  auto reader1 = other_open(kAccessInput | kShareAll);
  auto reader2 = other_open(kAccessInput | kShareAll);
  ASSERT_TRUE(reader1->ok() && reader2->ok());
  EXPECT_TRUE(other_open(kAccessInputOutput | kShareExclusive, kFmLockConflict)->ok());
}

TEST_F(ByteRangeLockTest, AFullClassAreaAndChangesOfClass) {
  {
    // With the whole readers' area held elsewhere no slot is left for one more reader, which has a
    // result code of its own, apart from a conflict. The inner block ends the holder before the
    // area is needed again.
    auto all_readers = other_holds(kReadersArea, kSlotArea);
    ASSERT_TRUE(all_readers->ok());
    OsFile file = open(kAccessInput | kShareAll);
    EXPECT_EQ(take_open_mode_lock(file, kAccessInput, kShareAll), kFmNoFreeSlot);
    os_close(file);
  }
  OsFile file = open(kAccessInput | kShareAll);
  ASSERT_EQ(take_open_mode_lock(file, kAccessInput, kShareAll), kFmOk);
  EXPECT_EQ(change_open_mode_lock(file, kAccessInput | kShareAll), kFmOk);  // no change
  // Which slot a reader gets is not fixed, so only the area is checked; the exclusive class below
  // has one exact position.
  EXPECT_GE(file.open_mode_lock, kReadersArea);
  EXPECT_LT(file.open_mode_lock, kReadersArea + kSlotArea);
  ASSERT_EQ(change_open_mode_lock(file, kAccessInputOutput | kShareAll), kFmOk);
  EXPECT_GE(file.open_mode_lock, kWritersArea);
  EXPECT_EQ(file.mode, kAccessInputOutput | kShareAll);
  // A read-only sharer elsewhere now finds a writer.
  EXPECT_TRUE(other_open(kAccessInput | kShareReadOnly, kFmLockConflict)->ok());
  // Sharing decides the class here: the access is input only, yet the lock moves to the exclusive
  // area.
  ASSERT_EQ(change_open_mode_lock(file, kAccessInput | kShareExclusive), kFmOk);
  EXPECT_EQ(file.open_mode_lock, kExclusiveArea);
  EXPECT_TRUE(other_open(kAccessInput | kShareAll, kFmLockConflict)->ok());
  EXPECT_EQ(os_close(file), kFmOk);  // releases the open-mode lock
  EXPECT_EQ(file.open_mode_lock, 0u);
  // A new exclusive opener succeeds only if the lock itself is gone, which the cleared field alone
  // would not prove.
  EXPECT_TRUE(other_open(kAccessInput | kShareExclusive)->ok());
}

}  // namespace
}  // namespace filekeeper
