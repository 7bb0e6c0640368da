/*
 * Checks the runtime's small helper services by calling them directly and comparing results,
 * output fields and return codes. Some need just the shared process block pcb_, while the
 * code-system query needs a running program and is therefore called from inside a program body.
 * Several tests change flags, library slots or control-area fields to steer a service, and what
 * later steps rely on is put back. The message test also depends on order, because it posts to the
 * queue of its own thread.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/core/tests/core_test_fixture.h"
#include "platform/os/processes/command_line.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/process.h"
#include "platform/os/threads/thread_messages.h"
#include "testing/compiled_program.h"
#include "testing/tree_paths.h"

namespace {

using SmallServicesTest = CoreTest;
using SmallServicesDeathTest = CoreTest;

TEST_F(SmallServicesTest, LanguageServiceAnswersNumbersHelpFilesAndStrings) {
  LANGUAGE_REQUEST request{};
  EXPECT_EQ(QTR0LCSG(pcb_, 8, &request), 1);
  EXPECT_EQ(request.value, 1);
  EXPECT_EQ(QTR0LCSG(pcb_, 28, &request), 1);
  EXPECT_EQ(request.value, 1033);

  char buffer[64];
  request = {0, 0, buffer, 0, 1};
  EXPECT_EQ(QTR0LCSG(pcb_, 12, &request), 1);
  EXPECT_STREQ(buffer, "runcorehelpE.HLP");
  // The length leaves out the terminator: the name has 16 characters.
  EXPECT_EQ(request.size, 16);
  request = {0, 0, buffer, 0, 3};
  EXPECT_EQ(QTR0LCSG(pcb_, 12, &request), 0);
  // A failed request sets the buffer pointer to null, so the whole request is filled again before
  // each further call.
  EXPECT_EQ(request.buffer, nullptr);

  // Strings come from the library named by number, cut to the buffer.
  void* texts = platform::os::load_library(testing_support::built(FAKE_TEXTS_FILE));
  ASSERT_NE(texts, nullptr);
  void* saved = pcb_->language_library[0];
  // The last field of the request counts from 1, so the value 1 below selects slot 0.
  pcb_->language_library[0] = texts;
  request = {7, 0, buffer, sizeof buffer, 1};
  EXPECT_EQ(QTR0LCSG(pcb_, 20, &request), 1);
  EXPECT_STREQ(buffer, "CONSOLE OF THE RUN UNIT");
  EXPECT_EQ(request.size, 23);
  // Eight bytes hold seven characters and the terminator, so the text is cut to CONSOLE and the
  // size is given as 7.
  request = {7, 0, buffer, 8, 1};
  EXPECT_EQ(QTR0LCSG(pcb_, 20, &request), 1);
  EXPECT_STREQ(buffer, "CONSOLE");
  EXPECT_EQ(request.size, 7);
  request = {8, 0, buffer, sizeof buffer, 1};
  EXPECT_EQ(QTR0LCSG(pcb_, 20, &request), 0);
  EXPECT_EQ(request.buffer, nullptr);
  request = {7, 0, buffer, sizeof buffer, 4};
  EXPECT_EQ(QTR0LCSG(pcb_, 20, &request), 0);
  EXPECT_EQ(QTR0LCSG(pcb_, 99, &request), 0);
  // The slot is restored before the library is unloaded, so that it does not point to an unloaded
  // one.
  pcb_->language_library[0] = saved;
  platform::os::free_library(texts);
}

TEST_F(SmallServicesTest, RandomStepAndUtf8Conversion) {
  uint32_t seed = 0;
  // From a seed of 0 only the constant added by the step remains. The result is also stored as the
  // next seed.
  EXPECT_EQ(QTR0RAND(&seed), 12345u);
  EXPECT_EQ(seed, 12345u);
  // glibc's random_r with its smallest (8-byte) state steps the same way.
  for (uint32_t start : {1u, 42u, 0x7FFFFFFFu, 123456789u}) {
    char state[8];
    // initstate_r needs this structure zeroed beforehand. The start values leave out 0 because
    // glibc replaces a seed of 0 with 1, and the two sequences would differ.
    random_data data{};
    initstate_r(start, state, sizeof state, &data);
    uint32_t ours = start;
    for (int step = 0; step < 5; ++step) {
      int32_t theirs = 0;
      random_r(&data, &theirs);
      EXPECT_EQ(QTR0RAND(&ours), static_cast<uint32_t>(theirs)) << start << " step " << step;
    }
  }

  char16_t wide[4];
  // The count goes in as the room in wide and comes back as the units written, so it is set again
  // before each call.
  int32_t count = 4;
  EXPECT_EQ(QTR0MBWC(pcb_, "h\xC3\xA9!", 4, wide, &count), 0);
  // Four bytes become three units, since the two bytes C3 A9 form one character.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::u16string(wide, 3), u"hé!");
  count = 2;
  // Three characters do not fit into two units: the call fails and reports a count of 0 rather
  // than a part.
  EXPECT_EQ(QTR0MBWC(pcb_, "abc", 3, wide, &count), 122);
  EXPECT_EQ(count, 0);
  count = 4;
  // C3 opens a two-byte sequence that the given length cuts off, so the input is refused as
  // malformed.
  EXPECT_EQ(QTR0MBWC(pcb_, "\xC3", 1, wide, &count), 1113);
}

TEST_F(SmallServicesTest, WinMainArgumentsPointAtTheCommandTail) {
  WINMAIN_ARGUMENTS arguments{};
  QTRBWINS(&arguments);
  const std::string& line = platform::os::process_command_line();
  EXPECT_EQ(arguments.instance, platform::os::main_module_handle());
  size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    // Without a blank the tail is the terminator of the line itself, an empty string and not null.
    // The addresses are compared, so the tail must point into the process's own command line and
    // not into a copy.
    EXPECT_EQ(arguments.command_tail, line.c_str() + line.size());
  } else {
    EXPECT_EQ(arguments.command_tail, line.c_str() + blank + 1);
  }
}

TEST_F(SmallServicesTest, CodeSystemOfTheRunUnit) {
  EXPECT_EQ(QTRBGRCS(0), -1) << "no run unit on this thread";
  testing_support::ProgramImage ansi("CODESYS");
  testing_support::call_program(ansi, [&](testing_support::ProgramContext& program) -> uint64_t {
    EXPECT_EQ(QTRBGRCS(0), 0);
    EXPECT_EQ(QTRBGRCS(4), 0);
    EXPECT_EQ(QTRBGRCS(8), 0);
    // An unknown selector gives -2, distinct from the -1 for a thread without a run unit.
    EXPECT_EQ(QTRBGRCS(20), -2);
    struct Case {
      uint8_t code_set, national;
      int32_t selector, result;
    } cases[] = {{2, 0, 0, 1},    {4, 0, 0, 2},    {8, 0, 0, 4},     {16, 0, 0, 7},  {20, 0, 0, 3},
                 {24, 0, 0, 6},   {2, 0x80, 12, 5}, {2, 0, 12, 1},   {2, 0x20, 16, 8}, {2, 0xA0, 16, 9},
                 {20, 0x20, 16, 3}};
    // Selector 0 looks at the code set alone. Selectors 12 and 16 also depend on the national
    // flags: code set 2 gives 5 for selector 12 with 0x80, but 1 without it.
    for (const auto& c : cases) {
      program.area->code_set = c.code_set;
      program.area->national_flags = c.national;
      EXPECT_EQ(QTRBGRCS(c.selector), c.result) << int(c.code_set) << " " << c.selector;
    }
    // The running program's own control area was overwritten, so it is restored before the program
    // leaves.
    program.area->code_set = CODE_SET_ANSI;
    program.area->national_flags = 0;
    return 0;
  });
}

TEST_F(SmallServicesDeathTest, UnknownCodeSystemsAreInternalErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_support::ProgramImage odd("ODDCODE");
  EXPECT_EXIT(testing_support::call_program(odd, [&](testing_support::ProgramContext& program) -> uint64_t {
                // 6 is not among the code sets answered above, and the query ends the run instead
                // of returning an error value.
                program.area->code_set = 6;
                return static_cast<uint64_t>(QTRBGRCS(0));
              }),
              testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

TEST_F(SmallServicesTest, MessagePumpYieldsOnlyWhenAskedAndWaitsForItsMessages) {
  // Read on the test's thread, because the poster below must send to this queue and not to its
  // own.
  uint32_t me = platform::os::thread_id();
  platform::os::post_thread_message(me, {0x200, 0, 0});
  pcb_->run_flags &= static_cast<uint8_t>(~PCB_RUN_YIELD_CONTROL);
  EXPECT_EQ(QTR1MSLP(pcb_, 0), 0);
  EXPECT_TRUE(platform::os::peek_thread_message().has_value()) << "left in the queue";
  platform::os::post_thread_message(me, {0x200, 0, 0});
  pcb_->run_flags |= PCB_RUN_YIELD_CONTROL;
  EXPECT_EQ(QTR1MSLP(pcb_, 0), 0);
  EXPECT_FALSE(platform::os::peek_thread_message().has_value()) << "dispatched";

  std::thread poster([me] {
    platform::os::post_thread_message(me, {0x200, 0, 0});
    platform::os::post_thread_message(me, {0x401, 0, 0});
    platform::os::post_thread_message(me, {0x202, 0, 0});
  });
  EXPECT_EQ(QTR1MSLP(pcb_, 4), 0);
  // Joining first makes sure the third message has been posted before the queue is examined.
  poster.join();
  auto after = platform::os::peek_thread_message();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->message, 0x202u) << "the wait ends at 0x401 and leaves later messages";
  EXPECT_EQ(QTR1MSLP(pcb_, 8), 0);
  EXPECT_EQ(QTR1MSLP(pcb_, 12), -1);
}

}  // namespace
