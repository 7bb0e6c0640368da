// What a test program's CMake entry (cobrt_test) says about how its cases
// must run, for the program's own main (testing/test_main.cc): each program
// defines this record in a source its entry generates.
#pragma once

struct TestProgramOptions {
  // The cases (a GoogleTest filter) that check what an ordinary user is
  // refused; empty when there are none.
  const char* unprivileged_cases;
  // The ordinary user they run as when root runs the program, and the
  // script that runs them so.
  const char* test_user;
  const char* unprivileged_runner;
  // Whether every case needs a process of its own.
  bool process_per_case;
};

extern const TestProgramOptions cobrt_test_program;
