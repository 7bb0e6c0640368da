// Lock objects and named locks between threads: taking, waiting with a
// time-out, releasing by the owner only, and the results the user codes give.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/tests/core_test_fixture.h"

namespace {

class LockObjectTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // With single_thread at 1 the named lock calls would return before touching a mutex.
    pcb_->single_thread = 0;
  }
  void TearDown() override {
    // Code 4 frees the table of each service. Both calls need the PCB, so they come before the
    // base class's teardown.
    QTR1DSYC(word(pcb_), 4, 0, 0, 0, 0, 0, 0);
    QTR1ISYC(word(pcb_), 4, 0, 0, 0, 0, 0, 0);
    CoreTest::TearDown();
  }
  static intptr_t word(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
  intptr_t lock_call(int code, void** holder, int32_t* out = nullptr, int32_t seconds = 0) {
    return QTR1DSYC(word(pcb_), code, word(holder), word(out), seconds, 0, 0, 0);
  }
  // Runs `body` on another thread and waits for it.
  template <typename Body>
  void elsewhere(Body body) {
    // The join comes at once, so the bodies may capture the test's locals by reference and never
    // overlap the test thread. A body that returns without releasing a lock leaves it abandoned,
    // which several tests rely on.
    std::thread(body).join();
  }
};

// The codes used are 7 create, 9 wait, 13 wait in seconds, 11 release and 8 close. The mutex
// counts its owner's takes: two takes and one release leave it held, and only the second release
// lets the other thread in.
TEST_F(LockObjectTest, UserCodesTakeWaitAndReleaseByTheOwnerOnly) {
  void* lock = nullptr;
  int32_t out = 7;
  ASSERT_EQ(lock_call(7, &lock, &out), 0);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(pcb_->lock_objects != nullptr, true);
  EXPECT_EQ(lock_call(9, &lock, &out), 0);
  EXPECT_EQ(lock_call(9, &lock, &out), 0) << "the owner may take it again";
  elsewhere([&] {
    int32_t their_out = 7;
    EXPECT_EQ(lock_call(13, &lock, &their_out, 0), -2) << "held: seconds 0 does not wait";
    EXPECT_EQ(their_out, 0);
    // Preset to 0 so that the check below proves the failed release wrote a system error.
    their_out = 0;
    EXPECT_EQ(lock_call(11, &lock, &their_out), -3) << "only the owner releases";
    EXPECT_NE(their_out, 0);
  });
  EXPECT_EQ(lock_call(11, &lock, &out), 0);
  elsewhere([&] {
    int32_t their_out = 0;
    EXPECT_EQ(lock_call(13, &lock, &their_out, 0), -2) << "each take needs its own release";
  });
  EXPECT_EQ(lock_call(11, &lock, &out), 0);
  elsewhere([&] {
    int32_t their_out = 0;
    EXPECT_EQ(lock_call(13, &lock, &their_out, 1), 0);
    EXPECT_EQ(lock_call(11, &lock, &their_out), 0);
  });
  EXPECT_EQ(lock_call(8, &lock, &out), 0);
  EXPECT_EQ(lock, nullptr);
}

TEST_F(LockObjectTest, WaitsUseTheProcessTimeouts) {
  void* lock = nullptr;
  int32_t out = 0;
  ASSERT_EQ(lock_call(7, &lock, &out), 0);
  ASSERT_EQ(lock_call(9, &lock, &out), 0);
  // Set after the test thread's own take. Code 13 with seconds -1 reads lock_object_timeout and
  // code 9 reads thread_timeout, so each wait below gives up after about 50 ms.
  pcb_->lock_object_timeout = 50;
  pcb_->thread_timeout = 50;
  elsewhere([&] {
    int32_t their_out = 7;
    EXPECT_EQ(lock_call(13, &lock, &their_out, -1), -2) << "seconds -1: the second time-out";
    EXPECT_EQ(lock_call(9, &lock, &their_out), -2) << "code 9: the thread time-out";
  });
  EXPECT_EQ(lock_call(11, &lock, &out), 0);
}

TEST_F(LockObjectTest, AbandonedLockIsOwnedByTheNextWaiter) {
  void* lock = nullptr;
  int32_t out = 0;
  ASSERT_EQ(lock_call(7, &lock, &out), 0);
  elsewhere([&] { EXPECT_EQ(lock_call(9, &lock, &out), 0); });
  // Preset to a non-zero value to show that an abandoned wait writes 0 to `out`.
  out = 7;
  EXPECT_EQ(lock_call(9, &lock, &out), -1);
  EXPECT_EQ(out, 0);
  elsewhere([&] {
    int32_t their_out = 0;
    EXPECT_EQ(lock_call(13, &lock, &their_out, 0), -2) << "the waiter owns it";
  });
  // The result -1 still gave ownership, so this release succeeds.
  EXPECT_EQ(lock_call(11, &lock, &out), 0);
}

TEST_F(LockObjectTest, ListsAreTakenWhole) {
  void* first = nullptr;
  void* second = nullptr;
  int32_t out = 0;
  ASSERT_EQ(lock_call(7, &first, &out), 0);
  ASSERT_EQ(lock_call(7, &second, &out), 0);
  // The first word is the count and the handles follow it.
  uintptr_t list[3] = {2, reinterpret_cast<uintptr_t>(second), reinterpret_cast<uintptr_t>(first)};
  pcb_->thread_timeout = 50;
  elsewhere([&] { EXPECT_EQ(lock_call(9, &second, &out), 0); });  // abandoned by its owner
  // One abandoned mutex makes the result for the whole list -1, yet both are owned, and code 12
  // can release both.
  EXPECT_EQ(QTR1DSYC(word(pcb_), 10, word(list), word(&out), 0, 0, 0, 0), -1);
  EXPECT_EQ(QTR1DSYC(word(pcb_), 12, word(list), word(&out), 0, 0, 0, 0), 0);
  ASSERT_EQ(lock_call(9, &second, &out), 0);
  elsewhere([&] {
    int32_t their_out = 0;
    // Which mutex is tried first depends on their addresses. If `first` was taken before the wait
    // on `second` timed out, it is released again, so the poll that follows succeeds in either
    // order.
    EXPECT_EQ(QTR1DSYC(word(pcb_), 10, word(list), word(&their_out), 0, 0, 0, 0), -2);
    // A failed wait for the list leaves the free lock free.
    EXPECT_EQ(lock_call(13, &first, &their_out, 0), 0);
    EXPECT_EQ(lock_call(11, &first, &their_out), 0);
  });
  EXPECT_EQ(lock_call(11, &second, &out), 0);
}

TEST_F(LockObjectTest, RuntimeCodesEndTheRunOnFailure) {
  void* lock = nullptr;
  ASSERT_EQ(lock_call(0, &lock), 0);
  // The release fails because this thread never took the lock. EXPECT_EXIT runs the statement in a
  // child process, so the test itself goes on after the run has ended there.
  EXPECT_EXIT(lock_call(5, &lock), testing::ExitedWithCode(255), "QTR0034I-U .*CODE=0x");
  pcb_->thread_timeout = 20;
  // The thread ends while owning the lock, so the next wait finds it abandoned.
  elsewhere([&] { EXPECT_EQ(lock_call(2, &lock), 0); });
  EXPECT_EXIT(lock_call(2, &lock), testing::ExitedWithCode(255), "QTR0034I-U .*ABANDONED");
  EXPECT_EXIT(lock_call(99, &lock), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

// In a fresh table the first lock gets index 0 and generation 1, so its handle is 0x100000001. The
// close raises the generation to 2 and frees the slot, and the next create reuses it with handle
// 0x200000001. The old copy still finds the slot but fails on the generation.
TEST_F(LockObjectTest, WordsThatNameNoLiveLockAreRefused) {
  void* closed = nullptr;
  int32_t out = 0;
  ASSERT_EQ(lock_call(7, &closed, &out), 0);
  void* kept = closed;  // a copy saved before the close
  ASSERT_EQ(lock_call(8, &closed, &out), 0);
  EXPECT_EQ(closed, nullptr);
  void* live = nullptr;
  ASSERT_EQ(lock_call(7, &live, &out), 0) << "may take the closed lock's place";
  int foreign_storage = 0;
  struct Case {
    const char* what;
    void* word;
  } cases[] = {{"a copy kept after the close", kept}, {"a cleared word", nullptr}, {"a foreign address", &foreign_storage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* held = c.word;
    // A refused close leaves the holder alone, so each code sees the same word. Code 8 refuses a
    // cleared word too, unlike code 1 at the end of the test.
    for (int code : {8, 9, 11, 13}) {
      out = 0;
      EXPECT_EQ(lock_call(code, &held, &out), -3) << "code " << code;
      EXPECT_EQ(out, 6) << "an invalid handle";
    }
    // The live handle comes first on purpose: the whole list is looked up before any mutex is
    // waited on or released, so the bad second word stops the call in time.
    uintptr_t list[] = {2, reinterpret_cast<uintptr_t>(live), reinterpret_cast<uintptr_t>(held)};
    EXPECT_EQ(QTR1DSYC(word(pcb_), 10, word(list), word(&out), 0, 0, 0, 0), -3);
    EXPECT_EQ(QTR1DSYC(word(pcb_), 12, word(list), word(&out), 0, 0, 0, 0), -3);
  }
  // The live lock was taken by none of the refused lists.
  elsewhere([&] {
    int32_t theirs = 0;
    EXPECT_EQ(lock_call(13, &live, &theirs, 0), 0);
    EXPECT_EQ(lock_call(11, &live, &theirs), 0);
  });
  void* stale = kept;
  EXPECT_EXIT(lock_call(2, &stale), testing::ExitedWithCode(255), "QTR0034I-U .*CODE=0x0*6");
  EXPECT_EXIT(lock_call(1, &stale), testing::ExitedWithCode(255), "QTR0034I-U .*CODE=0x0*6");
  void* none = nullptr;
  EXPECT_EQ(lock_call(1, &none), 0) << "the runtime closes a lock it never made without complaint";
}

TEST_F(LockObjectTest, NamedLocksAreKeptByKindAndName) {
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb_;
  area.program_name = "LEDGER";
  area.name_length = 6;
  area.class_name = "LEDGER";
  area.class_name_length = 6;
  // Level 70 is above kLastLegacyFormat, so names are used unconverted and the buckets come from
  // the area's hash fields, which this test does not set.
  area.format_level = 70;
  void* program_lock = nullptr;
  void* class_lock = nullptr;
  void* again = nullptr;
  EXPECT_EQ(QTR1ISYC(word(&area), 0, word(&program_lock), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(QTR1ISYC(word(&area), 1, word(&class_lock), 0, 0, 0, 0, 0), 0);
  // A second take by the same thread; the program lock now needs two releases, one through `again`
  // and one through `program_lock`.
  EXPECT_EQ(QTR1ISYC(word(&area), 0, word(&again), 0, 0, 0, 0, 0), 0);
  EXPECT_NE(program_lock, class_lock) << "the kind is part of the key";
  EXPECT_EQ(program_lock, again);
  EXPECT_EQ(QTR1ISYC(word(&area), 8, word(&again), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(again, nullptr);
  // Released through a copy because a release clears its holder, and `class_lock` is still needed
  // for the comparison below.
  void* class_held = class_lock;
  EXPECT_EQ(QTR1ISYC(word(&area), 8, word(&class_held), 0, 0, 0, 0, 0), 0);
  pcb_->thread_timeout = 2000;
  elsewhere([&] {
    // The program lock is held here; the class lock of the same name is
    // another lock, free for another thread.
    void* theirs = nullptr;
    EXPECT_EQ(QTR1ISYC(word(&area), 1, word(&theirs), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(theirs, class_lock);
    EXPECT_EQ(QTR1ISYC(word(&area), 8, word(&theirs), 0, 0, 0, 0, 0), 0);
  });
  EXPECT_EQ(QTR1ISYC(word(&area), 8, word(&program_lock), 0, 0, 0, 0, 0), 0);
  void* cleared = nullptr;
  EXPECT_EXIT(QTR1ISYC(word(&area), 8, word(&cleared), 0, 0, 0, 0, 0), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");

  // A thread that ends holding a named lock abandons it: the next take ends
  // the run.
  PROGRAM_CONTROL_AREA orphan = area;
  // A name of its own keeps the abandoned lock apart from the ones used above.
  orphan.program_name = "ORPHAN";
  elsewhere([&] {
    void* theirs = nullptr;
    EXPECT_EQ(QTR1ISYC(word(&orphan), 0, word(&theirs), 0, 0, 0, 0, 0), 0);
  });
  void* mine = nullptr;
  EXPECT_EXIT(QTR1ISYC(word(&orphan), 0, word(&mine), 0, 0, 0, 0, 0), testing::ExitedWithCode(255),
              "QTR0034I-U .*ABANDONED");

  pcb_->single_thread = 1;
  // Starts as a non-null word so that the clearing can be seen.
  void* untouched = &area;
  EXPECT_EQ(QTR1ISYC(word(&area), 2, word(&untouched), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(untouched, nullptr) << "single-thread mode only clears the holder";
  // The holder is null by now; with single_thread at 0 this release would end the run with 9999.
  EXPECT_EQ(QTR1ISYC(word(&area), 8, word(&untouched), 0, 0, 0, 0, 0), 0);
  // The table made earlier in the test outlives the change of mode and is freed in TearDown.
  EXPECT_EQ(pcb_->named_lock_objects != nullptr, true);
}

}  // namespace
