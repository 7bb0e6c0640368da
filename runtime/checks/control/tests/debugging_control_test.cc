// QTR7DBUG's stack of active programs, its COUNT calls and its checks, and
// QTR7DOPT's once-per-process counts.

#include "runtime/checks/tests/checks_fixture.h"

namespace {

using namespace runchecks_testing;

class DebuggingControlTest : public ChecksTest {
 protected:
  DBGC_BLOCK* control() { return static_cast<DBGC_BLOCK*>(rcb_->debugging_control); }
  // The request still uses rcb_, so it goes before the base fixture is taken down. A test that
  // ended the run unit itself left the pointer null and gets no second end.
  void TearDown() override {
    if (rcb_->debugging_control) QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
    ChecksTest::TearDown();
  }
};

TEST_F(DebuggingControlTest, TheEleventhProgramMovesIntoASecondChunk) {
  DebugProgram program(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(program, "PROG", 0);
  // Ten pushes fill entries 0 to 9 of the first chunk, so the next one has to allocate and link a
  // second chunk.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), 0);
  DBGP_CHUNK* first = control()->first_chunk;
  EXPECT_EQ(control()->top, &first->entries[9]);
  ASSERT_EQ(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), 0);
  DBGP_CHUNK* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->previous, first);
  EXPECT_EQ(control()->current_chunk, second);
  EXPECT_EQ(control()->top, &second->entries[0]);
  EXPECT_EQ(control()->top->control_area, &area);
  // Leaving the eleventh program steps back over the chunk boundary to entry 9; the second chunk
  // stays linked for reuse.
  ASSERT_EQ(QTR7DBUG(&area, DBUG_PROGRAM_EXIT, 0), 0);
  EXPECT_EQ(control()->current_chunk, first);
  EXPECT_EQ(control()->top, &first->entries[9]);
  // A later eleventh push takes the same second chunk again.
  ASSERT_EQ(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), 0);
  EXPECT_EQ(control()->current_chunk, second);
  EXPECT_EQ(second->next, nullptr);
  for (int i = 0; i < 11; ++i) QTR7DBUG(&area, DBUG_PROGRAM_EXIT, 0);
  // Empty: the top is one slot before the first entry; the block stays.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(control()->top), reinterpret_cast<uintptr_t>(first->entries) - sizeof(DEBUG_NEST_ENTRY));
  EXPECT_NE(rcb_->debugging_control, nullptr);
  EXPECT_EQ(QTR7DBUG(&area, DBUG_POP, 0), 0) << "popping an empty stack changes nothing";
  EXPECT_EQ(std::memcmp(first->eye_catcher, "DBGP", 4), 0);
  EXPECT_TRUE(rcb_->services_used & RCB_USED_DEBUGGING_AID);
  EXPECT_TRUE(pcb_->services_used & PCB_USED_DEBUGGING);
  EXPECT_EQ(QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0), 0);
  EXPECT_EQ(rcb_->debugging_control, nullptr);
  EXPECT_FALSE(rcb_->services_used & RCB_USED_DEBUGGING_AID);
  EXPECT_EQ(QTR7DBUG(pcb_, DBUG_PROCESS_END, 0), 0);
  EXPECT_FALSE(pcb_->services_used & PCB_USED_DEBUGGING);
}

TEST_F(DebuggingControlTest, NumberedCopiesAndClassPrograms) {
  DebugProgram plain(one_unit(), false);
  DebugProgram klass(one_unit(UNIT_CLASS), false);
  PROGRAM_CONTROL_AREA program = program_area(plain, "PROG", 0);
  PROGRAM_CONTROL_AREA class_area = program_area(klass, "CLS", 0);
  ASSERT_EQ(QTR7DBUG(&program, DBUG_CLASS_START, 7), 0);
  EXPECT_EQ(control()->top, &control()->first_chunk->entries[0]) << "a program that is not a class: one entry";
  // A class program pushes two entries for one request: the top moves from entry 0 to entry 2, and
  // the upper entry carries the argument 9.
  ASSERT_EQ(QTR7DBUG(&class_area, DBUG_CLASS_START, 9), 0);
  DEBUG_NEST_ENTRY* top = control()->top;
  EXPECT_EQ(top, &control()->first_chunk->entries[2]);
  EXPECT_EQ(top->control_area, &class_area);
  EXPECT_EQ(top->argument, 9);
  // The area passed here is the plain program's, yet the new entry keeps class_area: a numbered
  // push duplicates the current top and replaces its argument.
  ASSERT_EQ(QTR7DBUG(&program, DBUG_PUSH_NUMBER, 5), 0);
  EXPECT_EQ(control()->top->argument, 5);
  EXPECT_EQ(control()->top->control_area, &class_area) << "a copy of the entry below";
  QTR7DBUG(&program, DBUG_POP, 0);
  // The exit has to undo as many entries as the start pushed, here two, from entry 2 back to entry
  // 0.
  ASSERT_EQ(QTR7DBUG(&class_area, DBUG_CLASS_EXIT, 0), 0);
  EXPECT_EQ(control()->top, &control()->first_chunk->entries[0]) << "the class's two entries are gone";
  program.format_level = '!';
  EXPECT_THROW(QTR7DBUG(&program, DBUG_CLASS_EXIT, 0), AbnormalEnd);
  EXPECT_EQ(rcb_->internal_error_detail, 22);
}

TEST_F(DebuggingControlTest, CountIsToldOfStartsAndCancelsOnlyAsItsStateSays) {
  DebugProgram klass(one_unit(UNIT_CLASS), false);
  PROGRAM_CONTROL_AREA method = program_area(klass, "M1", PCA_AID_COUNT);
  // With the method flag set, COUNT is told of the class as well: kind 'C' and the name "CLS/M1",
  // although the request is an ordinary program start.
  method.method_flags = PCA_METHOD;
  method.class_name = "CLS";
  method.class_name_length = 3;
  ASSERT_EQ(QTR7DBUG(&method, DBUG_PROGRAM_START, 0), 0);
  ASSERT_EQ(count_calls().size(), 1u);
  EXPECT_EQ(count_calls()[0].request, CONT_PROGRAM_START);
  EXPECT_EQ(count_calls()[0].first, reinterpret_cast<intptr_t>(rcb_));
  EXPECT_EQ(count_calls()[0].name_kind, 'C');
  EXPECT_EQ(count_calls()[0].name, "CLS/M1");
  EXPECT_EQ(count_calls()[0].event_kind, -1);
  // COUNT not active: CANCEL and exit tell it nothing.
  EXPECT_EQ(QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("LIB")), 0);
  EXPECT_EQ(count_calls().size(), 1u);
  // Set by hand, since the start above has not made COUNT active; from here the exit, the CANCEL
  // and the run unit's end reach it.
  control()->count_state = 'A';
  klass.block().flags |= DBUG_COUNT_AT_EXIT;
  // Built without PCA_AID_COUNT, so its start tells COUNT nothing. Its exit is reported all the
  // same, because the debug block it shares with the method now has DBUG_COUNT_AT_EXIT.
  PROGRAM_CONTROL_AREA program = program_area(klass, "PROG", 0);
  QTR7DBUG(&program, DBUG_PROGRAM_START, 0);
  QTR7DBUG(&program, DBUG_PROGRAM_EXIT, 0);
  QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("LIB"));
  QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  std::vector<std::string> seen;
  for (const CountCall& c : count_calls()) {
    seen.push_back(std::to_string(c.request) + ":" + std::to_string(c.event_kind) + ":" + c.name);
  }
  // Each string is request:event kind:name. PROG's exit gives event 8:4 and then request 12, the
  // CANCEL gives 8:0 with the library's name, and the run unit's end gives event 8:8 before the
  // closing request 4, so printing can come before release.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:-1:CLS/M1", "8:4:PROG", "12:-1:", "8:0:LIB", "8:8:", "4:-1:"}));
}

TEST_F(DebuggingControlTest, DamageAndShortageEndOrStopTheAids) {
  DebugProgram plain(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(plain, "PROG", 0);
  // Damage is mended before the next is applied, so each code has one cause: the mark gives 702, a
  // zeroed RCB without its eye catcher 703.
  area.mark[0] = 'X';
  EXPECT_THROW(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), AbnormalEnd);
  std::memcpy(area.mark, "LIA", 3);
  RCB other{};
  area.rcb = &other;
  EXPECT_THROW(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), AbnormalEnd);
  EXPECT_EQ(messages(), (std::vector<std::string>{"702", "703"}));
  area.rcb = rcb_;
  QTR7DBUG(&area, DBUG_PROGRAM_START, 0);
  // One good push has made the chunk. Its damage ends the run with 704 and leaves a letter and a
  // code in the control block.
  control()->current_chunk->trailer_mark[0] = 'X';
  try {
    QTR7DBUG(&area, DBUG_PROGRAM_START, 0);
    ADD_FAILURE();
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 704);
  }
  EXPECT_EQ(control()->error_letter, 'B');
  EXPECT_EQ(control()->error_code, DBGC_DAMAGED_CHUNK);
  // Mended so that the next abnormal end comes from the debug block, which has a damage code of
  // its own.
  control()->current_chunk->trailer_mark[0] = 'E';
  plain.block().eye_catcher[0] = 'X';
  PROGRAM_CONTROL_AREA exiting = program_area(plain, "PROG", 0);
  EXPECT_THROW(QTR7DBUG(&exiting, DBUG_PROGRAM_EXIT, 0), AbnormalEnd);
  EXPECT_EQ(control()->error_code, DBGC_DAMAGED_DEBUG_BLOCK);
  try {
    QTR7DBUG(&area, 6, 0);
    ADD_FAILURE();
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 899);
  }
  EXPECT_EQ(rcb_->internal_error_detail, 22);
}

intptr_t no_memory_calls = 0;
// Refuses allocations with -1 and a null pointer. Other requests, frees included, return 0 and do
// nothing.
int32_t refuse_memory(RCB*, uint32_t request, void** where, uint32_t) {
  if (request & MEM_ALLOCATE) {
    ++no_memory_calls;
    *where = nullptr;
    return -1;
  }
  return 0;
}

TEST_F(DebuggingControlTest, NoStorageLeavesTheRunUnitWithoutAids) {
  DebugProgram plain(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(plain, "PROG", 0);
  pcb_->vector.QTR1TMEM = refuse_memory;
  // The first request has to allocate the control block, so the shortage shows as return code 4
  // with message 705. The second request returns 4 without asking for memory again.
  EXPECT_EQ(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), 4);
  EXPECT_EQ(messages(), (std::vector<std::string>{"705  COUNT "}));
  EXPECT_EQ(QTR7DBUG(&area, DBUG_PROGRAM_START, 0), 4);
  EXPECT_EQ(no_memory_calls, 1) << "later requests do nothing";
  rcb_->debugging_flags = 0;
}

TEST_F(DebuggingControlTest, NoStorageForASecondChunkFailsOnlyThePush) {
  DebugProgram plain(one_unit(), false);
  PROGRAM_CONTROL_AREA area = program_area(plain, "PROG", 0);
  for (int i = 0; i < 10; ++i) QTR7DBUG(&area, DBUG_PROGRAM_START, 0);
  DEBUG_NEST_ENTRY* top = control()->top;
  auto kept = pcb_->vector.QTR1TMEM;
  pcb_->vector.QTR1TMEM = refuse_memory;
  // Unlike a failure to get the control block, a failed push returns 0; the shortage shows in the
  // flag and in message 705.
  EXPECT_EQ(QTR7DBUG(&area, DBUG_PUSH_NUMBER, 3), 0);
  pcb_->vector.QTR1TMEM = kept;
  EXPECT_EQ(control()->top, top) << "the stack keeps its top";
  EXPECT_TRUE(rcb_->debugging_flags & RCB_DEBUGGING_UNAVAILABLE);
  EXPECT_EQ(messages(), (std::vector<std::string>{"705  COUNT "}));
  // The unavailable flag makes later requests do nothing, so it is cleared for TearDown's run unit
  // end to be served.
  rcb_->debugging_flags = 0;
}

class CountSettlementTest : public ChecksTest {};

TEST_F(CountSettlementTest, TheFirstProgramFixesTheCountsUnlessAnOptionGaveThem) {
  // A CHECK option wins over the compiled 9. Without one the first program's compiled count is
  // taken, where 0 means no limit and becomes -1. From the option 0 means off, so c0 arrives as
  // -1.
  struct Case {
    const char* what;
    uint8_t letters;                    // PCB_LETTER_* the option parser set
    int32_t option_count;
    int32_t compiled;
    int32_t count;
    uint8_t state;
  } cases[] = {
      {"no option, compiled 5", 0, 0, 5, 5, 0},
      {"no option, compiled 0", 0, 0, 0, -1, PCB_LETTER_CHECK_UNLIMITED},
      {"c3", PCB_LETTER_CHECK, 3, 9, 3, 0},
      {"c0", PCB_LETTER_CHECK, -1, 9, -1, PCB_LETTER_CHECK_UNLIMITED},
      {"noc", PCB_LETTER_CHECK, 0, 9, 0, PCB_LETTER_CHECK_OFF},
  };
  for (const Case& c : cases) {
    // Overwriting the letters drops the settled state left by the previous case, so each case
    // starts unsettled.
    pcb_->option_letter_flags = c.letters;
    pcb_->check_count = c.option_count;
    DebugProgram first(one_unit(), false), second(one_unit(), false);
    first.block().check_count = c.compiled;
    // The second program's 42 and 8 must not show up, because the first program has already
    // settled both counts.
    second.block().check_count = 42;
    first.block().trace_count = 3;
    second.block().trace_count = 8;
    PROGRAM_CONTROL_AREA a = program_area(first, "A", PCA_AID_CHECK | PCA_AID_TRACE);
    PROGRAM_CONTROL_AREA b = program_area(second, "B", PCA_AID_CHECK | PCA_AID_TRACE);
    EXPECT_EQ(QTR7DOPT(&a), 0);
    EXPECT_EQ(QTR7DOPT(&b), 0);
    EXPECT_EQ(pcb_->check_count, c.count) << c.what;
    EXPECT_EQ(pcb_->option_letter_flags & (PCB_LETTER_CHECK_OFF | PCB_LETTER_CHECK_UNLIMITED), c.state) << c.what;
    EXPECT_EQ(pcb_->trace_count, 3u) << c.what;
  }
  // A program compiled without CHECK settles nothing.
  pcb_->option_letter_flags = 0;
  pcb_->check_count = 0;
  DebugProgram plain(one_unit(), false);
  PROGRAM_CONTROL_AREA p = program_area(plain, "P", PCA_AID_TRACE);
  QTR7DOPT(&p);
  EXPECT_FALSE(pcb_->option_letter_flags & PCB_LETTER_CHECK_SETTLED);
  EXPECT_EQ(pcb_->check_count, 0);
}

}  // namespace
