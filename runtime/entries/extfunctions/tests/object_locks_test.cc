/*
 * Drives COB_LOCK_OBJECT and COB_UNLOCK_OBJECT against one object header kept in the fixture, in a
 * run set up as multithreaded. The tests compare the answers with the header's flag, lock pointer
 * and hold count. The detail item starts at 77 or is reset to 9, which tells a call that leaves it
 * alone from one that sets it to 0. Other threads are joined before the next check, so outside the
 * racing test the order of calls is fixed.
 */
#include <atomic>
#include <vector>

#include "runtime/core/objects/object_blocks.h"
#include "runtime/entries/extfunctions/tests/threaded_run_fixture.h"

namespace {

class ObjectLockTest : public ThreadedRunTest {
 protected:
  void TearDown() override {
    // The lock service's end frees the object's lock and the service's table.
    pcb_->vector.QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    ThreadedRunTest::TearDown();
  }
  int32_t lock(int32_t seconds = 0) { return COB_LOCK_OBJECT(&reference_, seconds, &detail_); }
  int32_t unlock() { return COB_UNLOCK_OBJECT(&reference_, &detail_); }
  // Locks and unlocks on a thread of its own: the lock's result.
  int32_t lock_on_other_thread() {
    // The unlock runs whatever the lock answered. From a thread that does not hold the lock it
    // sets detail_ to 0.
    return on_other_thread([&] {
      int32_t rc = lock();
      unlock();
      return rc;
    });
  }

  OBJECT_HEADER header_{{'O', 'C', 'A', 'E'}, OBJECT_IN_USE, {}, 1, nullptr, 0, nullptr, nullptr, 0};
  OBJECT_REFERENCE reference_{&header_, 0};
  int32_t detail_ = 77;
};

TEST_F(ObjectLockTest, FirstLockMakesTheObjectsLockAndCountsHolds) {
  ASSERT_EQ(lock(), 0);
  EXPECT_TRUE(header_.flags & OBJECT_HAS_LOCK);
  EXPECT_NE(header_.lock, nullptr);
  void* made = header_.lock;
  ASSERT_EQ(lock(), 0) << "recursive for its holder";
  EXPECT_EQ(header_.lock, made);
  EXPECT_EQ(header_.holds, 2u);
  // A bare lock, since the unlock in lock_on_other_thread() would set detail_ to 0 before the
  // check for 77.
  EXPECT_EQ(on_other_thread([&] { return lock(); }), COB_LOCK_TIMED_OUT);
  EXPECT_EQ(detail_, 77);
  EXPECT_EQ(unlock(), 0);
  EXPECT_EQ(unlock(), 0);
  EXPECT_EQ(header_.holds, 0u);
  EXPECT_EQ(lock_on_other_thread(),
            0);
}

TEST_F(ObjectLockTest, UnlockOfAnObjectNeverLockedAsksNoLockService) {
  EXPECT_EQ(unlock(), COB_LOCK_NOT_HELD);
  EXPECT_EQ(detail_, 0);
  EXPECT_EQ(header_.lock, nullptr);
  EXPECT_FALSE(header_.flags & OBJECT_HAS_LOCK);
}

TEST_F(ObjectLockTest, UnlockByAThreadThatDoesNotHoldIt) {
  ASSERT_EQ(lock(), 0);
  int32_t other_detail = 5;
  EXPECT_EQ(on_other_thread([&] { return COB_UNLOCK_OBJECT(&reference_, &other_detail); }), COB_LOCK_NOT_HELD);
  EXPECT_EQ(other_detail, 0);
  EXPECT_EQ(header_.holds, 1u);
  EXPECT_EQ(unlock(), 0);
}

TEST_F(ObjectLockTest, AbandonedLockIsGivenBackAtOnce) {
  EXPECT_EQ(on_other_thread([&] { return lock(); }), 0);
  // The thread ended while holding the lock, so the next caller is told of it instead of getting
  // 0.
  EXPECT_EQ(lock(), COB_LOCK_ABANDONED);
  EXPECT_EQ(detail_, 77);
  // Not held by the caller: another thread takes it at once.
  EXPECT_EQ(lock_on_other_thread(),
            0);
}

TEST_F(ObjectLockTest, RefusalsOfTheObjectSubroutines) {
  OBJECT_REFERENCE null_reference{};
  EXPECT_EQ(COB_LOCK_OBJECT(&null_reference, 0, &detail_), COB_LOCK_BAD_ARGUMENT);
  EXPECT_EQ(detail_, 0);
  detail_ = 9;
  EXPECT_EQ(lock(-2), COB_LOCK_BAD_ARGUMENT);
  EXPECT_EQ(detail_, 0);
  detail_ = 9;
  EXPECT_EQ(COB_UNLOCK_OBJECT(&null_reference, &detail_), COB_LOCK_BAD_ARGUMENT);
  EXPECT_EQ(detail_, 0);
  pcb_->single_thread = 1;
  detail_ = 9;
  EXPECT_EQ(lock(), COB_LOCK_SINGLE_THREAD);
  EXPECT_EQ(unlock(), COB_LOCK_SINGLE_THREAD);
  EXPECT_EQ(detail_, 9);
  // single_thread is still 1, so the answers below show that the active state is checked before
  // it.
  pcb_->state_flags = 0;
  EXPECT_EQ(lock(), COB_LOCK_NOT_ACTIVE);
  EXPECT_EQ(detail_, 9);
  EXPECT_EQ(unlock(), COB_LOCK_NOT_ACTIVE);
  EXPECT_EQ(detail_, 0);
}

TEST_F(ObjectLockTest, ThreadsRacingForTheFirstLockMakeOneLock) {
  std::vector<std::thread> threads;
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      int32_t detail = 0;
      // The limit of -1 makes the threads wait their turn: done reaches 8 only if no lock times
      // out.
      if (COB_LOCK_OBJECT(&reference_, -1, &detail) == 0 && COB_UNLOCK_OBJECT(&reference_, &detail) == 0) ++done;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(done.load(), 8);
  EXPECT_EQ(header_.holds, 0u);
}

}  // namespace
