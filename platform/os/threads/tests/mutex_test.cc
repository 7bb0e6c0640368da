/*
 * Checks ownership of a mutex across threads: repeated taking, release, timeouts and an owner that
 * ends while holding it. The later tests drive waits and releases to chosen outcomes through the
 * COBPLAT_FAULT variable, whose entries name a fault point and a mutex. Helper threads are used
 * because the owner could simply take the mutex again, so only another thread can tell whether it
 * is free.
 */
#include "platform/os/threads/mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/os/errors/system_error.h"
#include "testing/scoped_env.h"

namespace platform::os {
namespace {

TEST(MutexTest, OwnerMayTakeItAgainAndReleasesAsOften) {
  auto mutex = Mutex::create();
  ASSERT_TRUE(mutex);
  EXPECT_EQ(mutex->wait(kWaitForever), WaitResult::kAcquired);
  EXPECT_EQ(mutex->wait(0), WaitResult::kAcquired);
  EXPECT_TRUE(mutex->release());
  // Taken twice and released once, the mutex still has one release to go, so another thread must
  // time out.
  std::thread other([&] { EXPECT_EQ(mutex->wait(20), WaitResult::kTimedOut); });
  other.join();
  EXPECT_TRUE(mutex->release());
  std::thread after([&] {
    EXPECT_EQ(mutex->wait(0), WaitResult::kAcquired);
    EXPECT_TRUE(mutex->release());
  });
  after.join();
}

TEST(MutexTest, ReleaseByANonOwnerFails) {
  auto mutex = Mutex::create();
  EXPECT_FALSE(mutex->release());
}

TEST(MutexTest, WaitEndsAfterItsTimeout) {
  auto mutex = Mutex::create();
  // The holder keeps the mutex for 300 ms. The main thread starts 50 ms later and waits 60, so its
  // wait should end at about 110 ms, well before the release. The check asks for 55 ms, which
  // leaves 5 ms of slack.
  std::thread holder([&] { mutex->wait(kWaitForever); std::this_thread::sleep_for(std::chrono::milliseconds(300)); mutex->release(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(mutex->wait(60), WaitResult::kTimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
  holder.join();
}

TEST(MutexTest, OwnerThreadEndingWithoutReleaseAbandonsIt) {
  auto mutex = Mutex::create();
  // join() makes sure the owner has ended before the wait below starts.
  std::thread([&] { mutex->wait(kWaitForever); }).join();
  EXPECT_EQ(mutex->wait(100), WaitResult::kAbandoned);
  // The abandoned wait made the caller the owner, and the mutex is sound again.
  EXPECT_TRUE(mutex->release());
  // Abandonment is reported once: after a release the next wait is an ordinary one.
  EXPECT_EQ(mutex->wait(0), WaitResult::kAcquired);
  EXPECT_TRUE(mutex->release());
}

TEST(MutexTest, NamedFaultPointsGiveEachOutcomeAndLeaveTheMutexFree) {
  auto named = Mutex::create("probe");
  auto other = Mutex::create();
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "mutex_timeout:probe");
    EXPECT_EQ(named->wait(0), WaitResult::kTimedOut);
    EXPECT_EQ(other->wait(0), WaitResult::kAcquired) << "a mutex of another name is not touched";
    EXPECT_TRUE(other->release());
  }
  {
    // The number after "=" is the error the failed call must leave in last_error().
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "mutex_wait:probe=22");
    EXPECT_EQ(named->wait(0), WaitResult::kFailed);
    EXPECT_EQ(last_error(), 22u);
  }
  {
    // Two entries, parted by a comma, act together: the wait reports an abandoned mutex and the
    // release then fails with error 5.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "mutex_abandoned:probe,mutex_release:probe=5");
    EXPECT_EQ(named->wait(0), WaitResult::kAbandoned);
    EXPECT_FALSE(named->release());
    EXPECT_EQ(last_error(), 5u);
  }
  // The injected failures must not leave the mutex held, or this thread's wait of 0 would time
  // out.
  std::thread free_again([&] {
    EXPECT_EQ(named->wait(0), WaitResult::kAcquired);
    EXPECT_TRUE(named->release());
  });
  free_again.join();
}

// The fault list is looked for by hand at every take: it is found among
// variables whose names begin as its name does, and only under its own name.
TEST(MutexTest, FaultListIsFoundUnderItsOwnNameOnly) {
  auto named = Mutex::create("probe");
  // These four names are shorter or longer than COBPLAT_FAULT but share its beginning, so a
  // comparison that stops too early would take one of them for the list and time out.
  testing_support::ScopedEnv c("C", "mutex_timeout:probe");
  testing_support::ScopedEnv cobp("COBP", "mutex_timeout:probe");
  testing_support::ScopedEnv shorter("COBPLAT_FAUL", "mutex_timeout:probe");
  testing_support::ScopedEnv longer("COBPLAT_FAULTS", "mutex_timeout:probe");
  EXPECT_EQ(named->wait(0), WaitResult::kAcquired);
  EXPECT_TRUE(named->release());
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "mutex_timeout:probe");
    EXPECT_EQ(named->wait(0), WaitResult::kTimedOut);
  }
  EXPECT_EQ(named->wait(0), WaitResult::kAcquired) << "the list is looked at again at every take";
  EXPECT_TRUE(named->release());
}

}  // namespace
}  // namespace platform::os
