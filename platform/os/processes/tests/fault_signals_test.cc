// Processor faults reach the process's unhandled-exception filter, a stack
// overflow included (the handler runs on an alternate stack), and the
// process then dies by the fault's signal.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include "platform/os/processes/fault_signals.h"
#include "platform/os/processes/process.h"

namespace {

int32_t report_fault(uint32_t code) {
  std::fprintf(stderr, "filter saw %X\n", code);
  return platform::os::kContinueSearch;
}

int recurse(int depth);
int (*volatile again)(int) = recurse;
__attribute__((noinline)) int recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return again(depth + 1) + frame[0];
}

TEST(FaultSignalsDeathTest, FaultsReachTheFilterThenEndTheProcessBySignal) {
  GTEST_FLAG_SET(death_test_style, "fast");
  auto null_write = [] {
    platform::os::set_unhandled_exception_filter(report_fault);
    volatile uintptr_t unmapped = 16;  // an unmapped page, out of the optimiser's sight
    *reinterpret_cast<volatile int*>(unmapped) = 1;
  };
  EXPECT_EXIT(null_write(), testing::KilledBySignal(SIGSEGV), "filter saw C0000005");
  auto overflow = [] {
    platform::os::set_unhandled_exception_filter(report_fault);
    recurse(0);
  };
  EXPECT_EXIT(overflow(), testing::KilledBySignal(SIGSEGV), "filter saw C0000005");
}

}  // namespace
