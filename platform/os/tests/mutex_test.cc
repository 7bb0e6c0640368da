/*
 * Checks ownership, repeated takes, time-outs and abandonment of the mutex, using extra threads
 * because the owner itself is never blocked by it.
 */
#include "platform/os/mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace platform::os {
namespace {

TEST(MutexTest, OwnerMayTakeItAgainAndReleasesAsOften) {
  auto mutex = Mutex::create();
  ASSERT_TRUE(mutex);
  EXPECT_EQ(mutex->wait(kWaitForever), WaitResult::kAcquired);
  EXPECT_EQ(mutex->wait(0), WaitResult::kAcquired);
  EXPECT_TRUE(mutex->release());
  // Two takes and one release leave the mutex held, so another thread must time out; only the
  // second release lets it in.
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
  std::thread holder([&] { mutex->wait(kWaitForever); std::this_thread::sleep_for(std::chrono::milliseconds(300)); mutex->release(); });
  // Gives the holder time to take the mutex first. It keeps it for 300 ms, so the 60 ms wait
  // should end well before the release.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(mutex->wait(60), WaitResult::kTimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
  holder.join();
}

TEST(MutexTest, OwnerThreadEndingWithoutReleaseAbandonsIt) {
  auto mutex = Mutex::create();
  // Joining the thread makes sure the owner has ended before the wait starts.
  std::thread([&] { mutex->wait(kWaitForever); }).join();
  EXPECT_EQ(mutex->wait(100), WaitResult::kAbandoned);
  // The abandoned wait made the caller the owner, and the mutex is sound again.
  EXPECT_TRUE(mutex->release());
  EXPECT_EQ(mutex->wait(0), WaitResult::kAcquired);
  EXPECT_TRUE(mutex->release());
}

}  // namespace
}  // namespace platform::os
