// COUNT control and counting: QTR7DBUG drives QTR7CONT as a run unit does;
// the listing file and the printer are recorded, so the tests see which
// entries are printed with which counters, and what is released.

#include <map>
#include <string>

#include "runtime/checks/count/count_blocks.h"
#include "runtime/checks/tests/checks_fixture.h"

namespace {

using namespace runchecks_testing;
using runchecks::CNTC_BLOCK;
using runchecks::CNTE_ENTRY;

// The answer of the next listing-file open, set by a test before it starts a program.
int32_t count_open_result = 0;
std::vector<std::string> count_printed;

intptr_t fake_syscount(intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return request == SSCT_OPEN ? count_open_result : 0;
}

// "name:c1,c2,..." for an entry, "SUMMARY" for the summary.
intptr_t record_print(intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t entry_word, intptr_t, intptr_t,
                      intptr_t) {
  // The summary belongs to no entry, so the entry word must not be read for it.
  if (request == 4) {
    count_printed.push_back("SUMMARY");
    return 0;
  }
  auto* entry = reinterpret_cast<CNTE_ENTRY*>(entry_word);
  std::string text = std::string(1, entry->kind) + ":" + std::string(entry->name, entry->name_length) + ":";
  for (uint32_t i = 0; i < entry->counter_count; ++i) text += (i ? "," : "") + std::to_string(entry->counters[i]);
  count_printed.push_back(text);
  return 0;
}

// Adapts the eight-word vector call to the typed arguments of QTR7CONT. The real control code
// therefore runs in these tests, with just its listing and printing replaced.
intptr_t real_count(intptr_t first, intptr_t request, intptr_t control, intptr_t event, intptr_t, intptr_t, intptr_t,
                    intptr_t) {
  return QTR7CONT(reinterpret_cast<void*>(first), static_cast<int32_t>(request), reinterpret_cast<DBGC_BLOCK*>(control),
                  reinterpret_cast<COUNT_EVENT*>(event));
}

// A program with two units (the program and an inner program), three
// counters and the COUNT statement table at 0x5000.
struct CountedProgram {
  explicit CountedProgram(uint8_t first_kind = UNIT_PROGRAM)
      : program({{0x100, 0x100, first_kind, "PROG", {{0x100, 0, {{0, 10, 1}, {8, 11, 2}, {16, 12, 3}}}}},
                 {0x300, 0x100, UNIT_PROGRAM, "INNER", {{0x300, 0, {{0, 20, 1}, {8, 21, 2}}}}}},
                false, 100, {"METHOD"}) {
    program.block().length = sizeof(DBUG_BLOCK) - 4;
    program.block().count_statement_table = kStatements;
    uint8_t* t = &program.image()[kStatements];
    // Copies bytes instead of storing through a cast pointer, so the offsets need no alignment.
    auto put = [&](size_t at, uint32_t value) { std::memcpy(t + at, &value, 4); };
    // The offsets are relative to the table: names at 40 and verb codes at 48 both lie inside its
    // 64 bytes. The damage cases below break exactly such relations.
    put(0, 64);     // length
    put(4, 40);     // procedure names
    put(8, 3);      // counters
    put(16, 48);    // verb codes: 2 rows of the program, 2 of the inner one
    // In the terms of kVerbs: DISPLAY and MOVE for the program, DISPLAY and EXIT PROGRAM for the
    // inner one.
    const uint8_t verbs[] = {13, 39, 13, 24};
    std::memcpy(t + 48, verbs, sizeof verbs);
  }
  static constexpr size_t kStatements = 0x5000;
  DebugProgram program;
};

class CountControlTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    // The base set-up has to run first, as it provides pcb_. The recorded results are globals and
    // would otherwise carry over from the test before.
    pcb_->vector.QTR7CONT = real_count;
    pcb_->vector.QTR1SSCT = fake_syscount;
    pcb_->vector.QTR7CNTP = record_print;
    count_open_result = 0;
    count_printed.clear();
  }
  void TearDown() override {
    // Ends a run unit that the test left open, before the base fixture takes its surroundings
    // down. Tests that ended it themselves have no control block any more.
    if (rcb_->debugging_control) QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
    ChecksTest::TearDown();
  }
  PROGRAM_CONTROL_AREA area(CountedProgram& p, const char* name) { return program_area(p.program, name, PCA_AID_COUNT); }
  // Builds a count point by hand. The counter number normally follows the flag byte directly; with
  // bit 0x80 it stands at offset 8. So count(a, 3, true) gives 0xC0 in byte 0 and the number in
  // bytes 8 to 11. Flags of 0x00 make a point without a counter.
  void count(PROGRAM_CONTROL_AREA& a, uint32_t number, bool at_eight = false, uint8_t flags = 0x40) {
    uint8_t point[12] = {};
    point[0] = static_cast<uint8_t>(flags | (at_eight ? 0x80 : 0));
    std::memcpy(point + (at_eight ? 8 : 1), &number, 4);
    QTR7CNTC(&a, point);
  }
  DBGC_BLOCK* control() { return static_cast<DBGC_BLOCK*>(rcb_->debugging_control); }
  // Valid only while the run unit has a control block, because it reads through control().
  CNTC_BLOCK* block() { return static_cast<CNTC_BLOCK*>(control()->count_block); }
};

TEST_F(CountControlTest, CountsAccumulateOverEntriesAndArePrintedAtRunUnitEnd) {
  CountedProgram p;
  PROGRAM_CONTROL_AREA a = area(p, "PROG");
  // Each round counts 1 and 3 once and must ignore the other three points, so the counters reach
  // 3, 0 and 3.
  for (int entry = 0; entry < 3; ++entry) {
    ASSERT_EQ(QTR7DBUG(&a, DBUG_PROGRAM_START, 0), 0);
    count(a, 1);
    count(a, 3, true);
    count(a, 2, false, 0x00);  // no counter at this point
    count(a, 0);               // outside 1..N
    count(a, 4);
    QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  }
  ASSERT_EQ(control()->count_state, 'A');
  ASSERT_EQ(block()->active_count, 1u) << "one entry for three entries of the program";
  CNTE_ENTRY* entry = block()->active;
  EXPECT_EQ(entry->unit_count, 2u);
  EXPECT_EQ(entry->units->kind, 'E');
  EXPECT_EQ(entry->units->rows, 2u) << "three statements less the heading row";
  EXPECT_EQ(entry->units->next->kind, 'I');
  // Both units point into one array of verb codes, the inner program's rows right after the
  // program's two.
  EXPECT_EQ(entry->units->next->verb_codes - entry->units->verb_codes, 2);
  // One below 2^32, so that the next count has to carry into the upper half.
  entry->counters[1] = 0xFFFFFFFFull;
  count(a, 2);  // not current any more: the program has left
  QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
  count(a, 2);
  EXPECT_EQ(entry->counters[1], 0x100000000ull) << "a true 64-bit counter";
  QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  EXPECT_EQ(count_printed, (std::vector<std::string>{"E:PROG:3,4294967296,3", "SUMMARY"}));
  EXPECT_EQ(control(), nullptr);
}

// Cancelling moves the entry from the active to the ended chain and prints it at once. The next
// start gets a new entry with zero counters, and the end of the run unit prints that one without
// repeating the cancelled one.
TEST_F(CountControlTest, CancelPrintsAndRetiresAndACalledAgainProgramStartsAfresh) {
  CountedProgram p;
  PROGRAM_CONTROL_AREA a = area(p, "PROG");
  QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
  count(a, 1);
  QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("OTHER"));  // never entered: nothing
  EXPECT_TRUE(count_printed.empty());
  QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("PROG"));
  EXPECT_EQ(count_printed, (std::vector<std::string>{"E:PROG:1,0,0"}));
  EXPECT_EQ(block()->active_count, 0u);
  EXPECT_EQ(block()->ended_count, 1u);
  EXPECT_EQ(block()->ended->end, 'C');
  QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
  count(a, 2);
  QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  EXPECT_EQ(count_printed, (std::vector<std::string>{"E:PROG:1,0,0", "E:PROG:0,1,0", "SUMMARY"}));
}

TEST_F(CountControlTest, AnInitialProgramIsPrintedAtItsEnd) {
  CountedProgram p;
  // This flag makes the exit itself print and retire the entry, with no cancel and no run unit
  // end; the mark 'I' tells it from a cancelled one's 'C'.
  p.program.block().flags |= DBUG_COUNT_AT_EXIT;
  PROGRAM_CONTROL_AREA a = area(p, "PROG");
  QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
  count(a, 3);
  QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  EXPECT_EQ(count_printed, (std::vector<std::string>{"E:PROG:0,0,1"}));
  EXPECT_EQ(block()->ended->end, 'I');
}

// The program still starts and leaves normally after a failed open. Counting is merely off: state
// 'I', no count block, and not even a summary at the end.
TEST_F(CountControlTest, AFailedStartCountsNothingAndGivesTheMessageOfItsResult) {
  struct Case {
    int32_t result;
    std::string message;
  } cases[] = {{SSCT_OPEN_FAILED, "724 SYSCOUNT|COUNT"}, {SSCT_UTF16_FILE, "725 SYSCOUNT|COUNT"},
               {SSCT_NOT_ASSIGNED, "726 SYSCOUNT|COUNT"}, {SSCT_NO_MEMORY, "727 SYSCOUNT|COUNT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // The rounds share one fixture, so the messages of the previous case must go first.
    messages().clear();
    count_open_result = c.result;
    CountedProgram p;
    PROGRAM_CONTROL_AREA a = area(p, "PROG");
    QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));
    EXPECT_EQ(control()->count_state, 'I');
    EXPECT_EQ(control()->count_block, nullptr);
    count(a, 1);
    QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
    // Ending the run unit inside the loop makes the next round start from nothing and ask for the
    // open again.
    QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
    EXPECT_TRUE(count_printed.empty());
  }
}

// The name alone does not identify an entry; the kind of the first unit counts too. Were they
// merged, the second start would find the first entry and the count would stay at 1.
TEST_F(CountControlTest, AProgramAndAPrototypeMethodOfTheSameNameAreSeparate) {
  CountedProgram program, prototype(UNIT_PROTOTYPE_METHOD);
    PROGRAM_CONTROL_AREA a = area(program, "SAME");
  PROGRAM_CONTROL_AREA b = area(prototype, "SAME");
  QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
  QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  QTR7DBUG(&b, DBUG_PROGRAM_START, 0);
  QTR7DBUG(&b, DBUG_PROGRAM_EXIT, 0);
  EXPECT_EQ(block()->active_count, 2u);
}

// Each case overwrites one four-byte field of an otherwise valid program. The start must refuse it
// before counting, with 704, letter 'B' and code 16, whichever table is damaged.
TEST_F(CountControlTest, TablesThatPointOutsideThemselvesAreADamagedBlock) {
  struct Case {
    size_t at;
    uint32_t value;
  } cases[] = {
      {CountedProgram::kStatements + 8, 1000},                        // N past the table
      {CountedProgram::kStatements + 16, 0xFFFFFFF0},                  // verb codes far outside
      {CountedProgram::kStatements + 4, 65},                           // names past the end
      {DebugProgram::kGroupTable + 4, 0x7FFFFFFF},                     // a group list outside
      {DebugProgram::kRangeTable + 4, 1000},                           // more units than entries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    CountedProgram p;
    // The case offsets are positions in the whole image, so one loop can reach the statement table
    // as well as the group and range tables.
    std::memcpy(&p.program.image()[c.at], &c.value, 4);
    PROGRAM_CONTROL_AREA a = area(p, "PROG");
    try {
      QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
      // Reached only when the start returns normally, which would mean the damage went unnoticed.
      ADD_FAILURE() << "no abnormal end";
    } catch (const AbnormalEnd& end) {
      EXPECT_EQ(end.code, 704);
      EXPECT_EQ(control()->error_letter, 'B');
      EXPECT_EQ(control()->error_code, 16);
    }
    control()->count_state = 'I';  // the run unit ends without printing
    QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  }
}

TEST_F(CountControlTest, DamagedTagsEndTheRunWithTheirCodes) {
  CountedProgram p;
  PROGRAM_CONTROL_AREA a = area(p, "PROG");
  // This first start builds the blocks whose tags the cases point at; the table below must not be
  // set up earlier.
  QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
  struct Case {
    char* tag;
    // The code tells which block was damaged: 10 the count block, 12 the entry, 14 a unit, 16 the
    // debug header copy. The unit case uses the second unit, so a check of the first one alone
    // would fail the test.
    uint8_t code;
  } cases[] = {{block()->trailer, 10}, {block()->active->tag, 12}, {block()->active->units->next->trailer, 14},
               {reinterpret_cast<char*>(block()->active->debug_header.bytes), 16}};
  for (const Case& c : cases) {
    char saved = c.tag[0];
    c.tag[0] = 'X';
    try {
      // Starting the same program again makes the control code go over its existing blocks, which
      // is where the damage shows.
      QTR7DBUG(&a, DBUG_PROGRAM_START, 0);
      ADD_FAILURE() << "no abnormal end";
    } catch (const AbnormalEnd& end) {
      EXPECT_EQ(end.code, 704);
      EXPECT_EQ(control()->error_code, c.code);
    }
    // Restored so that the next case meets just its own damage and TearDown can end the run unit
    // over intact blocks.
    c.tag[0] = saved;
  }
}

}  // namespace
