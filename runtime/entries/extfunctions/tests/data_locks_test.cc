/*
 * Calls COB_LOCK_DATA and COB_UNLOCK_DATA on the test's own thread and, through on_other_thread,
 * on a second one, because a lock belongs to the thread that took it. Results are checked by
 * return code, by the detail word and, through table(), by the entries behind
 * pcb_->named_data_locks. A second lock by the holder succeeds, so whether a name is still held
 * can only be seen by trying it from another thread.
 */
#include <cstring>
#include <string>

#include "runtime/entries/extfunctions/named_lock_table.h"
#include "runtime/entries/extfunctions/tests/threaded_run_fixture.h"

namespace {

using extfunctions::NamedLockEntry;
using extfunctions::NamedLockTable;

// A name area as COBOL passes it: 30 bytes padded with spaces.
std::string name_area(std::string name) {
  // Pads short names but never cuts: a name over 30 bytes keeps its full length.
  name.resize(std::max<size_t>(name.size(), 30), ' ');
  return name;
}

class DataLockTest : public ThreadedRunTest {
 protected:
  // Zero seconds by default, so a lock held elsewhere answers COB_LOCK_TIMED_OUT without a wait.
  int32_t lock(const std::string& area, int32_t seconds = 0) { return COB_LOCK_DATA(area.c_str(), seconds, &detail_); }
  int32_t unlock(const std::string& area) { return COB_UNLOCK_DATA(area.c_str(), &detail_); }
  const NamedLockTable* table() const { return static_cast<const NamedLockTable*>(pcb_->named_data_locks); }
  // Starts at a value no call is expected to store, so an untouched word differs from one set to
  // 0.
  int32_t detail_ = 77;
};

TEST_F(DataLockTest, NameEndsAtItsFirstSpaceAndAtThirtyBytes) {
  ASSERT_EQ(lock("ABC DEF"), 0);
  EXPECT_EQ(detail_, 77) << "success leaves the detail word";
  // ABC is the same lock: another thread cannot have it.
  EXPECT_EQ(on_other_thread([&] { return lock(name_area("ABC")); }), COB_LOCK_TIMED_OUT);
  // The other thread's lock() wrote this same member: a time-out sets the word to 0.
  EXPECT_EQ(detail_, 0);
  // The two names differ only in byte 31, which is past the maximum, so they are one lock and
  // long_b can release what long_a took.
  std::string long_a = std::string(30, 'N') + "A";
  std::string long_b = std::string(30, 'N') + "B";
  ASSERT_EQ(lock(long_a), 0);
  EXPECT_EQ(on_other_thread([&] { return lock(long_b); }), COB_LOCK_TIMED_OUT);
  EXPECT_EQ(unlock(name_area("ABC")), 0);
  EXPECT_EQ(unlock(long_b), 0);
}

// For ABC the hash runs 0x41, 0x452, 0x4563; 0x4563 is 17763, and 17763 - 84 * 211 = 39. Bytes
// from 0x80 up show the sign: 0xE9 is added as -23, not 233.
TEST_F(DataLockTest, EntriesLandInTheBucketOfTheSignedByteHash) {
  // Buckets computed independently of the library (bytes 0x80-0xFF negative).
  const std::pair<std::string, uint32_t> cases[] = {
      {"ABC", 39}, {std::string(8, '\xE9'), 200}, {"\x81@KANJI", 180}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 169}};
  for (const auto& [name, bucket] : cases) {
    ASSERT_EQ(lock(name_area(name)), 0) << name;
    // New entries go to the head of their bucket, so the name just locked is found there without
    // walking the chain.
    const NamedLockEntry* entry = table()->buckets[bucket];
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(std::string(entry->name, entry->name_length), name);
    EXPECT_EQ(entry->bucket, bucket);
    EXPECT_EQ(entry->back, &table()->buckets[bucket]);
    EXPECT_EQ(unlock(name_area(name)), 0);
  }
}

TEST_F(DataLockTest, ManyNamesGrowTheTableByStorageBlocks) {
  for (int i = 0; i < 400; ++i) ASSERT_EQ(lock(name_area("NAME" + std::to_string(i))), 0);
  // On a 64-bit build the fields before the name take 50 bytes, so 400 entries need over 20000
  // bytes against the 7200 of one block.
  EXPECT_NE(table()->blocks, nullptr) << "400 entries need more than the first block";
  // Unlocking each name also shows that entries in the added blocks are still found.
  for (int i = 0; i < 400; ++i) ASSERT_EQ(unlock(name_area("NAME" + std::to_string(i))), 0) << i;
}

TEST_F(DataLockTest, RecursionNeedsAnUnlockPerLock) {
  ASSERT_EQ(lock(name_area("REC")), 0);
  ASSERT_EQ(lock(name_area("REC")), 0);
  EXPECT_EQ(unlock(name_area("REC")), 0);
  EXPECT_EQ(on_other_thread([&] { return lock(name_area("REC")); }), COB_LOCK_TIMED_OUT);
  EXPECT_EQ(unlock(name_area("REC")), 0);
  // The second thread releases the lock itself before it ends; otherwise it would leave an
  // abandoned lock behind.
  EXPECT_EQ(on_other_thread([&] {
              int32_t detail = 0;
              int32_t rc = COB_LOCK_DATA(name_area("REC").c_str(), 0, &detail);
              COB_UNLOCK_DATA(name_area("REC").c_str(), &detail);
              return rc;
            }),
            0);
}

TEST_F(DataLockTest, UnlockByAnotherThreadOrOfAnUnknownNameIsNotHeld) {
  EXPECT_EQ(unlock(name_area("NEVER")), COB_LOCK_NOT_HELD);
  EXPECT_EQ(detail_, 0);
  ASSERT_EQ(lock(name_area("MINE")), 0);
  int32_t other_detail = 5;
  EXPECT_EQ(on_other_thread([&] { return COB_UNLOCK_DATA(name_area("MINE").c_str(), &other_detail); }),
            COB_LOCK_NOT_HELD);
  EXPECT_EQ(other_detail, 0);
  EXPECT_EQ(unlock(name_area("MINE")), 0);
  // The entry still exists at this point, so the refusal comes from ownership and not from an
  // unknown name.
  EXPECT_EQ(unlock(name_area("MINE")), COB_LOCK_NOT_HELD) << "released already";
}

TEST_F(DataLockTest, WaitsEndByTimeOutOrWhenTheHolderReleases) {
  ASSERT_EQ(lock(name_area("WAIT")), 0);
  EXPECT_EQ(on_other_thread([&] { return lock(name_area("WAIT"), 1); }), COB_LOCK_TIMED_OUT);
  int32_t waited = -9;
  // The waiter has its own detail word, because detail_ is written by this thread's unlock() at
  // the same time.
  std::thread waiter([&] {
    int32_t detail = 0;
    // The longest time-out that still fits in milliseconds, 2147483000. Only the release can end
    // this wait in practice, so a missed wake-up shows as a hang in join().
    waited = COB_LOCK_DATA(name_area("WAIT").c_str(), 2147483, &detail);
    COB_UNLOCK_DATA(name_area("WAIT").c_str(), &detail);
  });
  // Gives the waiter time to block. If it starts late, it finds the lock free and the result is
  // the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(unlock(name_area("WAIT")), 0);
  waiter.join();
  EXPECT_EQ(waited, 0);
}

TEST_F(DataLockTest, HolderThatEndsLeavesTheLockAbandonedToTheNextWaiter) {
  EXPECT_EQ(on_other_thread([&] { return lock(name_area("GONE")); }), 0);
  // Unlike COB_LOCK_OBJECT, which gives an abandoned lock back at once, this call leaves the
  // caller as holder, so an unlock is still due.
  EXPECT_EQ(lock(name_area("GONE")), COB_LOCK_ABANDONED);
  EXPECT_EQ(detail_, 0);
  // The caller holds it.
  EXPECT_EQ(on_other_thread([&] { return lock(name_area("GONE")); }), COB_LOCK_TIMED_OUT);
  EXPECT_EQ(unlock(name_area("GONE")), 0);
}

TEST_F(DataLockTest, RefusalsComeBeforeAnyLock) {
  struct Case {
    const char* what;
    std::string area;
    int32_t seconds;
    uint8_t state;
    uint8_t single;
    int32_t lock_result;
    int32_t unlock_result;
  };
  // Unlock takes no time-out, so the row with -2 fails only in the lock; its unlock gets past the
  // argument checks and finds nothing held.
  const Case cases[] = {
      {"runtime not active", name_area("X"), 0, 0, 0, COB_LOCK_NOT_ACTIVE, COB_LOCK_NOT_ACTIVE},
      {"leading space", name_area(" X"), 0, PCB_STATE_STARTED, 0, COB_LOCK_BAD_ARGUMENT, COB_LOCK_BAD_ARGUMENT},
      {"time-out below -1", name_area("X"), -2, PCB_STATE_STARTED, 0, COB_LOCK_BAD_ARGUMENT, COB_LOCK_NOT_HELD},
      {"single thread", name_area("X"), 0, PCB_STATE_STARTED, 1, COB_LOCK_SINGLE_THREAD, COB_LOCK_SINGLE_THREAD},
  };
  for (const Case& c : cases) {
    pcb_->state_flags = c.state;
    pcb_->single_thread = c.single;
    detail_ = 9;
    EXPECT_EQ(COB_LOCK_DATA(c.area.c_str(), c.seconds, &detail_), c.lock_result) << c.what;
    EXPECT_EQ(detail_, 0) << c.what;
    detail_ = 9;
    EXPECT_EQ(unlock(c.area), c.unlock_result) << c.what;
    EXPECT_EQ(detail_, 0) << c.what;
  }
  // No refused call may create the table as a side effect.
  EXPECT_EQ(pcb_->named_data_locks, nullptr);
}

TEST_F(DataLockTest, FailedMutexGivesTheSystemError) {
  setenv("COBPLAT_FAULT", "mutex_create", 1);
  // EXPECT rather than ASSERT, so that a failure here still reaches the unsetenv below.
  EXPECT_EQ(lock(name_area("NOMUTEX")), COB_LOCK_SYSTEM_ERROR);
  unsetenv("COBPLAT_FAULT");
  EXPECT_NE(detail_, 0);
  EXPECT_EQ(unlock(name_area("NOMUTEX")), COB_LOCK_NOT_HELD) << "the table stays without the name";
}

TEST_F(DataLockTest, RuntimeEndClosesEveryLockThroughSlotSeventyFour) {
  // The 300 locks stay held, so the table is closed while its mutexes are owned.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(lock(name_area("END" + std::to_string(i))), 0);
  pcb_->vector.QTRBLCKD = QTRBLCKD;
  EXPECT_EQ(pcb_->vector.QTRBLCKD(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(pcb_->named_data_locks, nullptr);
  EXPECT_EQ(unlock(name_area("END1")), COB_LOCK_NOT_HELD);
}

}  // namespace
