// A test of the core whose cases run as the procedure division of a main
// program; paths that end the run do so in forked children.
#pragma once

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/child_exit.h"
#include "testing/compiled_program.h"
#include "testing/scoped_env.h"

class MainProgramTest : public CoreTest {
 protected:
  explicit MainProgramTest(const char* program_name) : program_name_(program_name) {}
  void SetUp() override {
    CoreTest::SetUp();
    testing_support::end_forked_children_at_once();
  }
  // Runs `body` (given the program's context) as the main program.
  template <typename Body>
  void in_main_program_context(Body body) {
    testing_support::ProgramImage main_program(program_name_);
    testing_support::call_program(main_program, [&](testing_support::ProgramContext& program) -> uint64_t {
      body(program);
      return 0;
    });
  }

 private:
  const char* program_name_;
  // A windowed run: the console is the window layer's state and messages
  // go to message boxes, with or without a terminal.
  testing_support::ScopedEnv headless_{"COBPLAT_CONSOLE", "HEADLESS"};
};
