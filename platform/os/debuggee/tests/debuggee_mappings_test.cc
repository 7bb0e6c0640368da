/*
 * Checks the mapping lookup against the test's own process: a stack address must fall inside the
 * mapping reported for it, and a failed lookup must leave the result untouched.
 */
#include "platform/os/debuggee/debuggee_mappings.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace platform::os {
namespace {

uint64_t address_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Each thread's stack is a mapping of its own, holding the whole stack the
// thread library gave it and nothing of another thread's.
TEST(DebuggeeMappingsTest, AThreadsStackIsTheMappingOfItsLocals) {
  const int main_local = 0;
  DebuggeeMapping main_stack;
  ASSERT_TRUE(debuggee_mapping_of(getpid(), address_of(&main_local), main_stack));
  EXPECT_LE(main_stack.start, address_of(&main_local));
  EXPECT_GT(main_stack.end, address_of(&main_local));

  // A failed ASSERT in here returns from the lambda only, not from the test. The join keeps
  // main_local alive for as long as the thread compares against it.
  std::thread([&] {
    const int local = 0;
    DebuggeeMapping own;
    ASSERT_TRUE(debuggee_mapping_of(getpid(), address_of(&local), own));
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    void* low = nullptr;
    size_t size = 0;
    ASSERT_EQ(pthread_attr_getstack(&attributes, &low, &size), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_LE(own.start, address_of(low));
    // The thread library reports the lowest address, so low + size is one past the stack's end, as
    // own.end is for the mapping.
    EXPECT_GE(own.end, address_of(low) + size);
    EXPECT_FALSE(own.start <= address_of(&main_local) && address_of(&main_local) < own.end);
  }).join();
}

TEST(DebuggeeMappingsTest, NoMappingOrNoProcessIsFalse) {
  DebuggeeMapping mapping{1, 2};
  EXPECT_FALSE(debuggee_mapping_of(getpid(), 0, mapping));
  EXPECT_FALSE(debuggee_mapping_of(getpid(), UINT64_MAX, mapping));
  // Linux hands out no process ID this high (its limit is 4194304), so the lookup finds no
  // process.
  EXPECT_FALSE(debuggee_mapping_of(0x7FFFFFFF, address_of(&mapping), mapping));
  EXPECT_EQ(mapping.start, 1u);  // left as it was
}

}  // namespace
}  // namespace platform::os
