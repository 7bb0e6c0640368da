// For death tests that fork: the forked child ends at once with the code the
// run-time chose. A leak check at the child's exit would only see the
// parent's objects it cannot follow and report false leaks. Its own scratch
// folders go with it.
#pragma once

#include <unistd.h>

#include <cstdio>

#include "platform/os/processes/process.h"
#include "testing/temp_dir.h"

namespace testing_support {

inline void end_child_at_once(int exit_code) {
  std::fflush(nullptr);
  TempDir::remove_before_quick_exit();
  _exit(exit_code);
}

inline void end_forked_children_at_once() { platform::os::set_exit_hook(&end_child_at_once); }

}  // namespace testing_support
