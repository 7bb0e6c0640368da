// The number of threads the test process has now (its /proc/self/task
// entries), for tests that show that threads a library started have ended.
#pragma once

#include <dirent.h>

#include <chrono>
#include <thread>

namespace testing_support {

inline int thread_count() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// The number once it has come down to `target`, or as it is after 20
// seconds. A joined thread leaves /proc/self/task a moment after the join
// returns: the kernel wakes the joiner on the thread's way out, before it
// takes the thread off the process's list.
inline int thread_count_down_to(int target) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int count = thread_count();
  while (count > target && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = thread_count();
  }
  return count;
}

}  // namespace testing_support
