// The number of threads the test process has now (its /proc/self/task
// entries), for tests that show that threads a library started have ended.
#pragma once

#include <dirent.h>

namespace testing_support {

inline int thread_count() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

}  // namespace testing_support
