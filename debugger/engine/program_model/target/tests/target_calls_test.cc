// The target call layer driving the target tests' program under debug:
// starts, breakpoints, memory, registers, threads and work inside the
// debuggee, each through its wrapper inside an entry frame.
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

// Drives a real debuggee process, each wrapper run inside call(), whose own result is 0 when the
// work returns normally and -1 when it raises an internal error. A start or attach fills started_;
// stop_at_hit_me goes on from there, plants a breakpoint, runs to it and leaves the event in
// stop_, from which the thread and address checks work. Order matters: a breakpoint needs a
// started program, and running a procedure needs a stop at which a thread can be borrowed. Wrapper
// answers come back through captured locals, mostly preset to values such as -100 that no check
// expects, so an answer never given shows.
class TargetCallsTest : public TargetTest {
 protected:
  static std::string debuggee() { return fixture("dbgdebuggee"); }
  // The address in the symbol table is compared with run-time addresses as it is, so the tests
  // hold only while the program is loaded at the addresses it was linked for.
  static uint64_t symbol(const char* name) { return nm_value(debuggee(), name); }

  // Started with "loop 3" and stopped at the breakpoint on hit_me.
  void stop_at_hit_me() {
    // The ASSERT macros leave by a plain return, which is why this helper must be void and hands
    // its event over in stop_.
    ASSERT_EQ(start(debuggee(), "loop 3"), 0);
    tgt_location at{};
    // Module and section stay null, which makes this a place given by its absolute address alone.
    at.address = symbol("hit_me");
    int answer = -100;
    call([&] { answer = eng_set_break(&at); });
    ASSERT_EQ(answer, 1);
    target_event event{};
    ASSERT_EQ(run_to(kTargetBreakpoint, &event).back(), kTargetBreakpoint);
    stop_ = event;
  }

  target_event stop_{};
};

TEST_F(TargetCallsTest, AStartGivesTheStartEventAndASecondStartIsRefused) {
  ASSERT_EQ(start(debuggee(), "loop 1"), 0);
  EXPECT_NE(ses_debuggee().dbginf, nullptr);
  EXPECT_EQ(started_.kind, kTargetStarted);
  EXPECT_NE(started_.process_id, 0u);
  EXPECT_NE(started_.thread, 0u);
  // On Linux the first thread's system ID equals the process ID; started_.thread is the library's
  // own number and is only known to be nonzero.
  EXPECT_EQ(started_.sys_thread_id, started_.process_id) << "the main thread";
  std::vector<std::string> modules;
  for (uint32_t i = 0; i < started_.module_count; ++i) modules.push_back(started_.module_table[i]->loadname);
  EXPECT_THAT(modules, ::testing::Contains("dbgdebuggee"));
  EXPECT_EQ(ses_debuggee().hook_address, 0u) << "no runtime in this program";

  target_event second{};
  // The request is empty but present, so the error is 10102 for the target already there and not
  // 10100 for a missing request.
  start_request again{0, nullptr, 0, nullptr, nullptr, nullptr};
  EXPECT_EQ(call([&] { eng_start_target(&again, &second); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(10102u));
}

TEST_F(TargetCallsTest, AnAttachGivesKind0AndARefusedAttachAnswer12) {
  const pid_t child = dbgtarget_test::spinning_child(debuggee());
  ASSERT_GT(child, 0);
  EXPECT_EQ(attach(static_cast<uint32_t>(child)), 0);
  EXPECT_EQ(started_.kind, kTargetAttached);
  EXPECT_EQ(started_.process_id, static_cast<uint32_t>(child));
  EXPECT_EQ(started_.sys_thread_id, static_cast<uint32_t>(child));
  call([] { eng_quit_target(); });
  EXPECT_EQ(ses_debuggee().dbginf, nullptr);
  // Waits without a time limit, so the test gets on only once the child has ended; it also reaps
  // the child.
  waitpid(child, nullptr, 0);

  // Far above the highest process ID Linux gives out (4194304), yet still positive as a pid_t, so
  // it can name no process.
  EXPECT_EQ(attach(0x7FFFFFF0u), 12) << "the system refuses the attach";
}

TEST_F(TargetCallsTest, AMissingProgramIsAnswer3) {
  EXPECT_EQ(start("/nonexistent/program", ""), 3);
  EXPECT_EQ(ses_debuggee().dbginf, nullptr);
}

TEST_F(TargetCallsTest, ABreakpointArrivesAsKind7AtItsPlaceAndIsLiftedOnce) {
  stop_at_hit_me();
  EXPECT_EQ(stop_.location.address, symbol("hit_me"));
  EXPECT_EQ(stop_.thread, started_.thread);
  EXPECT_EQ(stop_.sys_thread_id, started_.process_id);

  register_request rdi{nullptr, kRegRdi, 0};
  // The requests form a chain: rip points to rdi, and one call fills both values.
  register_request rip{&rdi, kRegRip, 0};
  call([&] { eng_get_registers(stop_.thread, &rip); });
  // An x86 breakpoint instruction leaves rip one byte past itself, so equality here means that the
  // thread was set back to the start of hit_me. rdi carries the first integer argument.
  EXPECT_EQ(rip.value, symbol("hit_me"));
  EXPECT_EQ(rdi.value, 1u) << "hit_me(1)";

  tgt_location at{};
  at.address = symbol("hit_me");
  int first = -100, second = -100;
  call([&] {
    first = eng_delete_break(&at);
    second = eng_delete_break(&at);
  });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "nothing planted at an absolute address is no fault";

  target_event end{};
  EXPECT_EQ(run_to(kTargetProcessEnded, &end).back(), kTargetProcessEnded);
  EXPECT_EQ(end.exit_code, 7u);
}

TEST_F(TargetCallsTest, LiftingAnUnplantedSymbolicBreakpointIsAnInternalError) {
  ASSERT_EQ(start(debuggee(), "loop 1"), 0);
  counted_text* module = nullptr;
  counted_text* section = nullptr;
  call([&] {
    module = svc_cstr_to_text("dbgdebuggee", 3);
    section = svc_cstr_to_text("hit_me.text", 3);
  });
  // A module and a section name make the place symbolic: "hit_me.text" is program ID hit_me with
  // section type 0. Unlike the absolute place above, nothing planted here is an error.
  tgt_location at{module, section, nullptr, 0, 0};
  EXPECT_EQ(call([&] { eng_delete_break(&at); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(10164u));
}

TEST_F(TargetCallsTest, MemoryIsWrittenAndReadBackAndAnUnmappedPlaceIsAnswer5) {
  stop_at_hit_me();
  const uint64_t counter = symbol("counter");
  int32_t value = 1234;
  tgt_mem_request write{nullptr, nullptr, 0, counter, sizeof value, &value};
  int answer = -100;
  call([&] { answer = eng_write_target(&write); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(read<int32_t>(counter), 1234);

  // Address 16 lies in the lowest page, which Linux leaves unmapped for ordinary programs.
  tgt_mem_request nowhere{nullptr, nullptr, 0, 16, sizeof value, &value};
  call([&] { answer = eng_read_target(&nowhere); });
  EXPECT_EQ(answer, 5);
}

TEST_F(TargetCallsTest, ThreadsAreListedDescribedSuspendedAndResumed) {
  stop_at_hit_me();
  int visited = 0;
  call([&] { visited = eng_visit_threads(nullptr, 0, 0); });
  EXPECT_EQ(visited, 1);
  // A visitor's wrong answer comes back as the wrapper's result -1, whereas a null visitor above
  // simply gives the count.
  call([&] { visited = eng_visit_threads([](uint32_t, uint32_t, uintptr_t, uintptr_t) { return 2; }, 0, 0); });
  EXPECT_EQ(visited, -1) << "a visitor answering neither 0 nor 1";

  uint32_t sys_id = 0, count = 99;
  int32_t priority = 99;
  tgt_location place{};
  int answer = -100;
  call([&] { answer = eng_thread_attributes(stop_.thread, {&sys_id, &count, nullptr, nullptr, &priority, &place}); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(sys_id, started_.process_id);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(place.address, symbol("hit_me"));
  call([&] { loc_clear(&place); });

  // The outputs hold leftovers from the first query and nonzero values set here, so the zeros
  // checked below prove that the wrapper clears them for an unknown thread.
  uint32_t word = 5;
  place.address = 77;
  call([&] { answer = eng_thread_attributes(999, {&sys_id, &count, &word, nullptr, &priority, &place}); });
  EXPECT_EQ(answer, 0) << "a thread the library does not know";
  EXPECT_EQ(sys_id, 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(priority, 0);
  EXPECT_EQ(place.address, 0u);

  // One suspend is undone by one resume; the second resume finds nothing to undo and answers 8,
  // without an internal error.
  int suspended = -100, resumed = -100, again = -100;
  call([&] {
    suspended = eng_suspend_thread(stop_.thread);
    resumed = eng_resume_thread(stop_.thread);
    again = eng_resume_thread(stop_.thread);
  });
  EXPECT_EQ(suspended, 0);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(again, 8) << "not suspended by the debugger";
}

TEST_F(TargetCallsTest, WorkInsideTheDebuggee) {
  stop_at_hit_me();
  uint16_t reason = 99;
  uint64_t block = 0;
  call([&] { block = eng_alloc_target(100, &reason); });
  ASSERT_NE(block, 0u);
  // Offset 92 is where the last eight bytes of the 100-byte block begin, so the zero fill is
  // checked up to its very end.
  EXPECT_EQ(read<uint64_t>(block + 92), 0u) << "zero-filled";
  call([&] { eng_free_target(block); });
  EXPECT_EQ(call([&] { eng_free_target(block); }), -1) << "a block freed twice";
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(10241u));

  const int32_t before = read<int32_t>(symbol("counter"));
  int ran = -100;
  // hit_me adds its argument to counter, so running it with 5 must raise the value read before by
  // exactly 5.
  call([&] { ran = eng_run_procedure_on_thread(symbol("hit_me"), stop_.thread, 5); });
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(read<int32_t>(symbol("counter")), before + 5);

  tgt_location there{};
  there.address = symbol("all_running");
  int moved = -100;
  // Only the thread's place moves; nothing runs in between, so rip read back must be the new
  // address itself.
  call([&] { moved = eng_skip_to(stop_.thread, &there); });
  EXPECT_EQ(moved, 1);
  register_request rip{nullptr, kRegRip, 0};
  call([&] { eng_get_registers(stop_.thread, &rip); });
  EXPECT_EQ(rip.value, symbol("all_running"));
}

TEST_F(TargetCallsTest, NoMemoryIsMappedWhileTheDebuggeeCannotRunAProcedure) {
  ASSERT_EQ(start(debuggee(), "loop 1"), 0);
  uint16_t reason = 99;
  uint64_t block = 1;
  // The refusal is an ordinary answer: call() gives 0, block is set to 0 and the cause goes into
  // reason.
  EXPECT_EQ(call([&] { block = eng_alloc_target(100, &reason); }), 0);
  EXPECT_EQ(block, 0u) << "stopped at its start, no thread can be borrowed";
  EXPECT_EQ(reason, 7);
}

TEST_F(TargetCallsTest, EachKindOfEventIsConvertedWithItsValue) {
  struct Row {
    const char* parameters;
    int32_t report_first_chance;
    uint16_t kind;
    uint32_t signal_no;
    // The exit code carried by the awaited event itself, 0 for these kinds; the code of the
    // process end is checked separately.
    uint32_t exit_code;
  };
  // Each run then goes on to its end, whose exit code is the program's.
  for (const Row& row : {Row{"threads", 0, kTargetThreadCreated, 0, 0}, Row{"threads", 0, kTargetThreadEnded, 0, 0},
                         Row{"segv", 0, kTargetLastChance, 11, 0}, Row{"segv-caught", 1, kTargetFirstChance, 11, 0}}) {
    SCOPED_TRACE(std::string(row.parameters) + " to kind " + std::to_string(row.kind));
    ASSERT_EQ(start(debuggee(), row.parameters), 0);
    target_event event{};
    EXPECT_EQ(run_to(row.kind, &event, row.report_first_chance).back(), row.kind);
    EXPECT_EQ(event.signal_no, row.signal_no);
    EXPECT_EQ(event.exit_code, row.exit_code);
    EXPECT_NE(event.thread, 0u);
    EXPECT_EQ(run_to(kTargetProcessEnded, &event).back(), kTargetProcessEnded);
    // A process killed by signal 11 is reported as 128 + 11 = 139. The parameters are compared as
    // a std::string because == on two char pointers would compare addresses.
    EXPECT_EQ(event.exit_code, row.parameters == std::string("threads") ? 3u : row.kind == kTargetLastChance ? 139u : 42u);
    // Drops the ended target before the next row starts its own, since a start with a target still
    // present is refused.
    call([] { eng_quit_target(); });
  }
}

TEST_F(TargetCallsTest, AQuitWithoutATargetDoesNothingAndTracesNothing) {
  trace_on();
  EXPECT_EQ(call([] { eng_quit_target(); }), 0);
  EXPECT_TRUE(trace_recorder::calls.empty());
}

}  // namespace
}  // namespace debugengine::testing
