// The work-file deletion lock across processes: a second process waits for
// it, a holder that is killed frees it, and closing a context frees it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using platform_testing::open_context;

class DeletionLock : public testing::Test {
 protected:
  // Whether some process holds the lock now, asked without waiting.
  bool held_elsewhere() const {
    const int descriptor = open(folder_.file("semaphore.QZ4FZELPDELETEEXECUTE").c_str(), O_RDONLY | O_CREAT, 0600);
    const bool busy = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    close(descriptor);
    return busy;
  }
  // A child process that takes the lock, reports on the pipe and then waits
  // for the parent to close its end of the other pipe.
  pid_t child_taking_the_lock(const int (&report)[2], const int (&hold)[2]) {
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      close(hold[1]);
      uint32_t error = 0;
      ExZqTbl* context = ExZqModOpen(&error);
      const char answer = context != nullptr && ExZqModLockProcess(context, &error) == 0 ? 'y' : 'n';
      (void)!write(report[1], &answer, 1);
      char ignored;
      (void)!read(hold[0], &ignored, 1);
      _exit(0);
    }
    return child;
  }
  // Whether a process waits for the lock file's lock (a "->" line of
  // /proc/locks naming the file's inode).
  bool someone_waits() const {
    struct stat file {};
    if (stat(folder_.file("semaphore.QZ4FZELPDELETEEXECUTE").c_str(), &file) != 0) return false;
    const std::string inode = ":" + std::to_string(file.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::TempDir folder_;
  testing_support::ScopedEnv objects_{"COBPLAT_NAMED_OBJECTS", folder_.path().c_str()};
};

TEST_F(DeletionLock, LockCheckUnlock) {
  auto context = open_context();
  uint32_t error = 4711;
  // Never locked: nothing to release, and the error out stays.
  EXPECT_EQ(ExZqModUnlockProcess(context.get(), &error), 0);
  EXPECT_EQ(error, 4711u);
  EXPECT_EQ(ExZqModLockProcessCheck(context.get()), 0);
  EXPECT_EQ(ExZqModLockProcess(context.get(), &error), 0);
  EXPECT_EQ(ExZqModLockProcessCheck(context.get()), 1);
  EXPECT_TRUE(held_elsewhere());
  EXPECT_EQ(ExZqModUnlockProcess(context.get(), &error), 0);
  EXPECT_EQ(ExZqModLockProcessCheck(context.get()), 0);
  EXPECT_FALSE(held_elsewhere());
}

TEST_F(DeletionLock, SecondProcessWaitsForTheHolder) {
  auto context = open_context();
  uint32_t error = 0;
  ASSERT_EQ(ExZqModLockProcess(context.get(), &error), 0);
  int report[2], hold[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t child = child_taking_the_lock(report, hold);
  while (!someone_waits()) sched_yield();  // the child now waits on the lock
  EXPECT_EQ(ExZqModUnlockProcess(context.get(), &error), 0);
  char answer = 0;
  ASSERT_EQ(read(report[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  EXPECT_TRUE(held_elsewhere());
  close(hold[1]);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(held_elsewhere());
  for (int end : {report[0], report[1], hold[0]}) close(end);
}

TEST_F(DeletionLock, KilledHolderFreesIt) {
  int report[2], hold[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(hold), 0);
  const pid_t child = child_taking_the_lock(report, hold);
  char answer = 0;
  ASSERT_EQ(read(report[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  EXPECT_TRUE(held_elsewhere());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  auto context = open_context();
  uint32_t error = 0;
  EXPECT_FALSE(held_elsewhere());
  EXPECT_EQ(ExZqModLockProcess(context.get(), &error), 0);
  EXPECT_EQ(ExZqModUnlockProcess(context.get(), &error), 0);
  for (int end : {report[0], report[1], hold[0], hold[1]}) close(end);
}

// A context closed while it holds the lock releases it.
TEST_F(DeletionLock, CloseReleasesIt) {
  uint32_t error = 0;
  ExZqTbl* context = ExZqModOpen(&error);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(ExZqModLockProcess(context, &error), 0);
  EXPECT_TRUE(held_elsewhere());
  ExZqModClose(context);
  EXPECT_FALSE(held_elsewhere());
}

TEST_F(DeletionLock, FailingCreateReportsMinusOne) {
  testing_support::ScopedEnv missing("COBPLAT_NAMED_OBJECTS", "/proc/no/such/folder");
  auto context = open_context();
  uint32_t error = 0;
  EXPECT_EQ(ExZqModLockProcess(context.get(), &error), -1);
  EXPECT_NE(error, 0u);
  EXPECT_EQ(ExZqModLockProcessCheck(context.get()), 0);
}

}  // namespace
