// The runtime inside a program under debug: libruncore.so, linked or
// loaded at run time, gets its flag set to 1 and a breakpoint on the
// routine it hands its notices to, whose hits arrive as kind 10.
#include <algorithm>

#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

class TargetRuntimeTest : public TargetTest {
 protected:
  // The notices up to the end, which must be the program's success.
  void expect_two_notices_then_success() {
    std::vector<uint16_t> kinds;
    target_event event{};
    for (int i = 0; i < 1000 && event.kind != kTargetProcessEnded; ++i) {
      event = next();
      if (event.kind == kTargetRuntimeNotice) {
        EXPECT_EQ(event.location.address, ses_debuggee().hook_address);
      }
      // Threads and modules of the runtime's own come and go on the way.
      if (event.kind < kTargetThreadCreated || event.kind > kTargetModulesUnloaded) kinds.push_back(event.kind);
    }
    EXPECT_THAT(kinds, ::testing::ElementsAre(kTargetRuntimeNotice, kTargetRuntimeNotice, kTargetProcessEnded));
    EXPECT_EQ(event.exit_code, 0u) << "3: the program did not see the flag set";
  }

 private:
  LeakCheckOff leak_check_off_;
};

// The program holds its own copy of the flag (see CMakeLists.txt), which
// the runtime uses too: that copy is the one set, or the program ends with 3.
TEST_F(TargetRuntimeTest, ALinkedRuntimeIsHookedAtTheStart) {
  ASSERT_EQ(start(ENGINE_RUNTIME_DEBUGGEE, ""), 0);
  ASSERT_NE(ses_debuggee().hook_address, 0u);
  EXPECT_EQ(ses_debuggee().hook_address, export_address("libruncore.so", "QTR7LKTC"));
  EXPECT_EQ(ses_debuggee().request_entry, export_address("libruncore.so", "QTR7LKLB"));
  EXPECT_EQ(read<int32_t>(export_address("libruncore.so", "qtrdbgfg")), 1);
  expect_two_notices_then_success();
}

// The request entry, run inside the debuggee at a notice on a block mapped
// there: with no run unit started it answers status 99 in the block.
TEST_F(TargetRuntimeTest, TheRequestEntryRunsInsideTheDebuggeeOnABlockThere) {
  ASSERT_EQ(start(ENGINE_RUNTIME_DEBUGGEE, ""), 0);
  ASSERT_EQ(run_to(kTargetRuntimeNotice).back(), kTargetRuntimeNotice);
  uint16_t reason = 99;
  uint64_t block = 0;
  call([&] { block = eng_alloc_target(4096, &reason); });
  ASSERT_NE(block, 0u);
  uint16_t request[2] = {2001, 4242};
  tgt_mem_request write{nullptr, nullptr, 0, block, sizeof request, request};
  int answer = -100;
  call([&] { answer = eng_write_target(&write); });
  ASSERT_EQ(answer, 0);
  call([&] { answer = eng_run_procedure(block); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(read<uint16_t>(block + 2), 99) << "the runtime's answer: no run unit";
  call([&] { eng_free_target(block); });
  target_event event{};
  EXPECT_EQ(run_to(kTargetProcessEnded, &event).back(), kTargetProcessEnded);
  EXPECT_EQ(event.exit_code, 0u);
}

TEST_F(TargetRuntimeTest, ALoadedRuntimeHasItsFlagSetBeforeTheLoadEventIsHandled) {
  ASSERT_EQ(start(ENGINE_RUNTIME_LOADER, ENGINE_RUNCORE), 0);
  EXPECT_EQ(ses_debuggee().hook_address, 0u);
  target_event loaded{};
  for (int i = 0; i < 100; ++i) {
    loaded = next();
    if (loaded.kind == kTargetProcessEnded) break;
    if (loaded.kind != kTargetModulesLoaded) continue;
    auto names = std::vector<lmntxt*>(loaded.module_table, loaded.module_table + loaded.module_count);
    if (std::any_of(names.begin(), names.end(), [](lmntxt* m) { return std::string(m->loadname) == "libruncore.so"; }))
      break;
  }
  ASSERT_EQ(loaded.kind, kTargetModulesLoaded);
  EXPECT_EQ(read<int32_t>(export_address("libruncore.so", "qtrdbgfg")), 1);
  EXPECT_EQ(ses_debuggee().hook_address, export_address("libruncore.so", "QTR7LKTC"));
  expect_two_notices_then_success();
}

TEST_F(TargetRuntimeTest, TheLookupsAreTracedWithTheAddressAsEightBytes) {
  trace_on();
  ASSERT_EQ(start(ENGINE_RUNTIME_DEBUGGEE, ""), 0);
  std::vector<traced_value> lookups;
  for (const traced_value& value : trace_recorder::values)
    if (value.code == 0x30f) lookups.push_back(value);
  ASSERT_EQ(lookups.size(), 3u * 5u) << "dbginfp, two names, the address and the result, for three names";
  EXPECT_EQ(lookups[1].label, "loadname");
  EXPECT_EQ(lookups[1].text, "libruncore.so");
  EXPECT_EQ(lookups[2].label, "exportname");
  EXPECT_EQ(lookups[2].text, "qtrdbgfg");
  EXPECT_EQ(lookups[3].label, "addrs");
  EXPECT_EQ(lookups[3].kind, 0x700);
  EXPECT_EQ(lookups[3].direction, 1);
  EXPECT_EQ(lookups[3].number, export_address("libruncore.so", "qtrdbgfg")) << "all eight bytes";
  EXPECT_GT(lookups[3].number, 0xFFFFFFFFu) << "a shared library's address needs more than 32 bits";
  EXPECT_EQ(lookups[4].label, "復帰値");
  EXPECT_EQ(lookups[7].text, "QTR7LKTC");
  EXPECT_EQ(lookups[7].label, "funcname");

  // One call's frame: the input block, the start mark, the end mark, the
  // output block.
  trace_recorder::calls.clear();
  call([] {
    tgt_location nowhere{};
    nowhere.address = 16;
    eng_address_to_location(&nowhere);
  });
  EXPECT_THAT(trace_recorder::calls,
              ::testing::ElementsAre("LogFile 1", "Logging dbginfp", "Logging addrinfp->addrs", "LogFile 2",
                                     "CheckTime 770", "CheckTime -2", "LogFile 1", "Logging 復帰値", "LogFile 2"));
}

}  // namespace
}  // namespace debugengine::testing
