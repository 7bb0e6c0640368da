// The COUNT listing as SYSCOUNT receives it: programs with COUNT tables run
// through QTR7DBUG, count through QTR7CNTC and end by CANCEL, as initial
// programs or with the run unit; the file is compared byte for byte with
// listings checked in beside this test (date, time and ids masked). With
// RUNCHECKS_UPDATE_GOLDEN set the listings are written instead.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "runtime/checks/count/count_blocks.h"
#include "runtime/checks/count/count_listing.h"
#include "runtime/checks/tests/checks_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

using namespace runchecks_testing;
using testing_support::ScopedEnv;

// One counter takes four bytes in the statement table, two 16-bit values in this order. The rows
// of all counters in turn decide how many verb codes are covered.
struct CounterSpec {
  uint16_t statements;                  // statements one execution stands for
  uint16_t rows;                        // statement rows the counter covers
};

// A program with COUNT tables: its units, counters, verb codes (the rows of
// all units in order) and procedure names.
class CountingProgram {
 public:
  static constexpr size_t kStatements = 0x5000;
  // Builds the statement table in the program image: a 20-byte header, four bytes for each
  // counter, the procedure names each behind a length byte, then the verb codes. The header's
  // 32-bit values are the total length at 0, the start of the names at 4, the number of counters
  // at 8 and the start of the verbs at 16. For PAYROLL the names start at 20 + 3 * 4 = 32, the
  // verbs at 32 + 10 = 42, and the length is 48.
  CountingProgram(std::vector<UnitSpec> units, std::vector<CounterSpec> counters, std::vector<uint8_t> verbs,
                  std::vector<std::string> procedures, std::vector<std::string> more_names = {})
      : program_(std::move(units), false, 100, std::move(more_names)) {
    program_.block().length = sizeof(DBUG_BLOCK) - 4;
    program_.block().count_statement_table = kStatements;
    std::vector<uint8_t> t(20);
    // Takes an offset instead of a pointer because the vector grows below and may move its
    // storage.
    auto put = [&t](size_t at, uint32_t value) { std::memcpy(&t[at], &value, 4); };
    put(8, static_cast<uint32_t>(counters.size()));
    for (const CounterSpec& c : counters) {
      append<uint16_t>(t, c.statements);
      append<uint16_t>(t, c.rows);
    }
    // Each start is the size of the table so far, so these calls must stay in step with the
    // appends around them.
    put(4, static_cast<uint32_t>(t.size()));
    for (const std::string& name : procedures) {
      // A single byte holds the length, so a name can have at most 255 characters.
      t.push_back(static_cast<uint8_t>(name.size()));
      t.insert(t.end(), name.begin(), name.end());
    }
    put(16, static_cast<uint32_t>(t.size()));
    t.insert(t.end(), verbs.begin(), verbs.end());
    put(0, static_cast<uint32_t>(t.size()));
    std::memcpy(&program_.image()[kStatements], t.data(), t.size());
  }
  DebugProgram& program() { return program_; }

 private:
  DebugProgram program_;
};

// Compiled verb codes used below.
constexpr uint8_t kAdd = 3, kCall = 5, kCompute = 8, kDisplay = 13, kMove = 39, kExitMethod = 107, kInvoke = 108;
constexpr uint8_t kNotListed = 250;

// PAYROLL: one unit; its PROCEDURE DIVISION row, a paragraph, MOVE and
// DISPLAY, then ADD and an unlisted row from copy library 3.
std::unique_ptr<CountingProgram> payroll() {
  // The counters cover 2 + 2 + 2 = 6 rows, one for each of the six verb codes. Tests below patch
  // this table at fixed offsets, so another counter or a longer paragraph name here moves the
  // bytes they mean to change.
  return std::make_unique<CountingProgram>(
      std::vector<UnitSpec>{{0x100, 0x100, UNIT_PROGRAM, "PAYROLL",
                             {{0x100, 0, {{0, 10, 1}, {8, 12, 1}, {16, 13, 1}, {24, 14, 1}, {32, 15, 1}}},
                              {0x140, 3, {{0, 120, 1}, {8, 121, 1}}}}}},
      std::vector<CounterSpec>{{0, 2}, {2, 2}, {1, 2}}, std::vector<uint8_t>{0, 0, kMove, kDisplay, kAdd, kNotListed},
      std::vector<std::string>{"MAIN-PARA"});
}

// NESTED with two inner programs, the second with a name of 31 characters
// and a statement never executed.
std::unique_ptr<CountingProgram> nested() {
  // The counters cover 2 + 2 + 3 = 7 rows, one for each of the seven verb codes; the third counter
  // belongs to the last inner program.
  return std::make_unique<CountingProgram>(
      std::vector<UnitSpec>{
          {0x100, 0x100, UNIT_PROGRAM, "NESTED", {{0x100, 0, {{0, 10, 1}, {8, 11, 1}, {16, 12, 1}}}}},
          {0x200, 0x100, UNIT_PROGRAM, "INNER", {{0x200, 0, {{0, 20, 1}, {8, 21, 1}}}}},
          {0x300, 0x100, UNIT_PROGRAM, "INNER-PROGRAM-WITH-A-LONG-NAME1",
           {{0x300, 0, {{0, 30, 1}, {8, 31, 1}, {16, 32, 1}}}}}},
      std::vector<CounterSpec>{{1, 2}, {1, 2}, {1, 3}},
      std::vector<uint8_t>{0, kDisplay, 0, kCall, 0, 0, kDisplay}, std::vector<std::string>{"LONG-PARA"});
}

// The class SHAPE with the methods AREA and DRAW; the class itself has no
// rows, the first method's first row is none.
std::unique_ptr<CountingProgram> shape() {
  // The counters cover 3 + 2 = 5 rows, one fewer than the six verb codes, because the leading code
  // has no counter.
  return std::make_unique<CountingProgram>(
      std::vector<UnitSpec>{{0x100, 0x100, UNIT_CLASS, "SHAPE", {{0x100, 0, {{0, 5, 1}}}}},
                            {0x200, 0x100, UNIT_METHOD, "AREA",
                             {{0x200, 0, {{0, 40, 1}, {8, 41, 1}, {16, 42, 1}, {24, 43, 1}}}}},
                            {0x300, 0x100, UNIT_METHOD, "DRAW", {{0x300, 0, {{0, 50, 1}, {8, 51, 1}}}}}},
      std::vector<CounterSpec>{{2, 3}, {1, 2}}, std::vector<uint8_t>{0, 0, kCompute, kExitMethod, 0, kInvoke},
      std::vector<std::string>{});
}

// A prototype method with a long class name: its counted name is followed
// by its method name.
std::unique_ptr<CountingProgram> prototype() {
  return std::make_unique<CountingProgram>(
      std::vector<UnitSpec>{{0x100, 0x100, UNIT_PROTOTYPE_METHOD, "PROTO", {{0x100, 0, {{0, 60, 1}, {8, 61, 1}}}}}},
      std::vector<CounterSpec>{{1, 1}}, std::vector<uint8_t>{kDisplay}, std::vector<std::string>{},
      std::vector<std::string>{"METHOD-OF-PROTO"});
}

// Vector slots pass eight intptr_t arguments. This adapter and the two after it cast them back and
// call the real routines, so the runtime's calls through the slots end in the code under test.
intptr_t listing_file(intptr_t first, intptr_t request, intptr_t argument, intptr_t, intptr_t, intptr_t, intptr_t,
                      intptr_t) {
  return QTR1SSCT(reinterpret_cast<void*>(first), static_cast<int32_t>(request), reinterpret_cast<void*>(argument));
}
intptr_t count_control(intptr_t first, intptr_t request, intptr_t control, intptr_t event, intptr_t, intptr_t,
                       intptr_t, intptr_t) {
  return QTR7CONT(reinterpret_cast<void*>(first), static_cast<int32_t>(request), reinterpret_cast<DBGC_BLOCK*>(control),
                  reinterpret_cast<COUNT_EVENT*>(event));
}
intptr_t listing_printer(intptr_t rcb, intptr_t request, intptr_t control, intptr_t block, intptr_t entry, intptr_t,
                         intptr_t, intptr_t) {
  return QTR7CNTP(reinterpret_cast<RCB*>(rcb), static_cast<int32_t>(request), reinterpret_cast<DBGC_BLOCK*>(control),
                  reinterpret_cast<void*>(block), reinterpret_cast<void*>(entry));
}

// The listing with the title lines' date, time and ids masked; each title
// must hold them in their places first.
std::string masked(const std::string& listing) {
  // The first alternative takes titles with process and thread ids (groups 1 to 4), the second
  // those with date and time alone (groups 5 and 6). Groups that took no part expand to nothing,
  // so one replacement text serves both. Its runs of P and T are literal, so they also appear
  // after the time of a title that has no ids.
  static const std::regex title(
      "^(Quorvane COUNT INFORMATION.{24}DATE )\\d{4}-\\d\\d-\\d\\d(  TIME )\\d\\d:\\d\\d:\\d\\d(  PID=)[0-9A-F]{8}(  TID=)"
      "[0-9A-F]{8}|^(Quorvane COUNT INFORMATION.{24}DATE )\\d{4}-\\d\\d-\\d\\d(  TIME )\\d\\d:\\d\\d:\\d\\d");
  std::istringstream in(listing);
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the driver's line end
    if (line.rfind("Quorvane", 0) == 0) {
      std::string replaced = std::regex_replace(line, title, "$1$5YYYY-MM-DD$2$6HH:MM:SS$3PPPPPPPP$4TTTTTTTT",
                                                std::regex_constants::format_first_only);
      EXPECT_NE(replaced, line) << "a title without its date and time in place: " << line;
      line = replaced;
    }
    out += line + "\n";
  }
  return out;
}

class CountListingTest : public ChecksTest {
 protected:
  void SetUp() override {
    // SYSCOUNT is written through the core's own slot 17, the native
    // access-method layer and its line-sequential driver, as in a run.
    VectorRoutine native = QTR1PCBD()->vector.QTR5VIOS;
    // The slot's routine is read before the base SetUp and written back after it, so whatever the
    // fixture puts there does not stay in force.
    ChecksTest::SetUp();
    pcb_->vector.QTR7CONT = count_control;
    pcb_->vector.QTR1SSCT = listing_file;
    pcb_->vector.QTR7CNTP = listing_printer;
    pcb_->vector.QTR5VIOS = native;
    syscount_ = std::make_unique<ScopedEnv>("SYSCOUNT", path_.c_str());
    // A null value leaves the two options unset, so that settings in the environment of the test
    // run cannot change the listing.
    extend_ = std::make_unique<ScopedEnv>("@ZEV_COUNT_EXTEND", nullptr);
    code_set_ = std::make_unique<ScopedEnv>("@ZEV_COUNT_CODE_SET", nullptr);
  }
  void TearDown() override {
    // Ends the run unit for tests that left it open. This comes before the close because the run
    // unit's end may still write rows to SYSCOUNT.
    if (rcb_->debugging_control) QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
    QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
    ChecksTest::TearDown();
  }

  PROGRAM_CONTROL_AREA area(CountingProgram& p, const char* name) {
    return program_area(p.program(), name, PCA_AID_COUNT);
  }
  // Enters the program, counts each counter its number of times, leaves.
  void run(PROGRAM_CONTROL_AREA& a, std::vector<int> counts) {
    // A failed assertion leaves only this helper, not the calling test, which then goes on with
    // nothing counted.
    ASSERT_EQ(QTR7DBUG(&a, DBUG_PROGRAM_START, 0), 0);
    // Counters beyond the end of the vector are never called; {1} for PAYROLL counts the first of
    // its three only.
    for (size_t i = 0; i < counts.size(); ++i) {
      uint8_t point[12] = {0x40};
      // Counters are numbered from 1, and the number sits unaligned behind the first byte of the
      // counting point, hence the memcpy.
      uint32_t number = static_cast<uint32_t>(i + 1);
      std::memcpy(point + 1, &number, 4);
      for (int n = 0; n < counts[i]; ++n) QTR7CNTC(&a, point);
    }
    QTR7DBUG(&a, DBUG_PROGRAM_EXIT, 0);
  }
  std::string listing() {
    // The file is closed first so that the rows written so far can be read back.
    QTR1SSCT(pcb_, SSCT_CLOSE, nullptr);
    return masked(testing_support::read_file(path_));
  }
  void expect_golden(const std::string& name) {
    std::string path = testing_support::in_source("runtime/checks/count/tests/golden/" + name);
    std::string actual = listing();
    // In this mode nothing is compared, so the test passes whatever the listing holds; the new
    // files have to be read before they are kept.
    if (std::getenv("RUNCHECKS_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(path, std::ios::binary) << actual;
      return;
    }
    EXPECT_EQ(actual, testing_support::read_file(path)) << name;
  }
  // Reads the pointer afresh at each call, since a control exists only between a program's start
  // and the end of the run unit.
  DBGC_BLOCK* control() { return static_cast<DBGC_BLOCK*>(rcb_->debugging_control); }

  testing_support::TempDir dir_;
  // Initialised from dir_, which therefore has to stay declared before it.
  std::string path_ = dir_.file("syscount.lst");
  std::unique_ptr<ScopedEnv> syscount_, extend_, code_set_;
};

TEST_F(CountListingTest, OneProgramAtRunUnitEndHasNoProgramSectionAndNoSummary) {
  auto p = payroll();
  PROGRAM_CONTROL_AREA a = area(*p, "PAYROLL");
  run(a, {1, 4, 3});
  // The program is entered twice before anything is listed: the second counter is called 4 + 1 = 5
  // times, the first and third only in the first run.
  run(a, {0, 1, 0});
  QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  expect_golden("payroll_run_unit.lst");
}

TEST_F(CountListingTest, CancelListsTheInnerProgramsAndTheProgramSection) {
  auto p = nested();
  PROGRAM_CONTROL_AREA a = area(*p, "NESTED");
  run(a, {2, 4, 0});
  QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("NESTED"));
  // Cancelling the only program does not end counting: the control is still there and its state
  // still active.
  EXPECT_EQ(control()->count_state, 'A');
  expect_golden("nested_cancel.lst");
}

TEST_F(CountListingTest, AnInitialProgramIsListedWhenItEnds) {
  auto p = payroll();
  // With this flag the exit inside run() already produces the listing, so the test sends neither a
  // cancel nor a run unit end before it compares.
  p->program().block().flags |= DBUG_COUNT_AT_EXIT;
  PROGRAM_CONTROL_AREA a = area(*p, "PAYROLL");
  run(a, {1, 0, 0});
  expect_golden("payroll_initial.lst");
}

TEST_F(CountListingTest, TheRunUnitEndListsEveryActiveEntryAndTheSummary) {
  auto one = payroll(), two = nested(), three = shape(), four = prototype();
  PROGRAM_CONTROL_AREA a = area(*one, "PAYROLL"), b = area(*two, "NESTED"), c = area(*three, "SHAPE");
  c.class_name = "SHAPE";
  c.class_name_length = 5;
  PROGRAM_CONTROL_AREA d = area(*four, "METHOD-OF-A-PROTOTYPE-WITH-A-NAME-OF-FORTY-SEVEN");
  // The area keeps a bare pointer to the name, so the string must outlive each use of the area;
  // 120 characters make it a long class name for the listing.
  static const std::string long_class(120, 'K');
  d.class_name = long_class.c_str();
  d.class_name_length = static_cast<uint16_t>(long_class.size());
  d.method_flags |= PCA_METHOD;
  run(a, {3, 1, 1});
  run(b, {1, 1, 5});
  // The two runs of SHAPE call the first counter 3 + 4 = 7 times, and each call stands for two
  // statements, 14 in all. The counter of DRAW stays at zero.
  run(c, {3, 0});
  run(c, {4, 0});  // entered again: the same entry
  run(d, {2});
  QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  expect_golden("run_unit_summary.lst");
}

// Kept outside the test because a vector slot takes a plain function, which cannot capture a local
// variable.
int refused_writes = 0;
intptr_t refusing_file(intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // Opening, headings and closing succeed, so that the first failure the printing meets is a
  // refused row.
  if (request != SSCT_WRITE) return 0;
  ++refused_writes;
  return 8;
}

TEST_F(CountListingTest, ARowSyscountRefusesStopsThePrintingWith16) {
  auto p = payroll();
  PROGRAM_CONTROL_AREA a = area(*p, "PAYROLL");
  run(a, {1, 1, 1});
  // Exchanged only after the counting, just before the cancel that prints.
  pcb_->vector.QTR1SSCT = refusing_file;
  refused_writes = 0;
  QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("PAYROLL"));
  EXPECT_EQ(refused_writes, 1) << "nothing is written after the refused row";
  auto* block = static_cast<runchecks::CNTC_BLOCK*>(control()->count_block);
  EXPECT_EQ(block->active_count, 1u) << "a failed listing leaves the blocks as they are";
  EXPECT_EQ(QTR7CNTP(rcb_, 4, control(), block, nullptr), 0) << "a single active entry has no summary";
  EXPECT_EQ(refused_writes, 1);
  // TearDown ends the run unit and closes SYSCOUNT through this slot, so the real routine has to
  // be back by then.
  pcb_->vector.QTR1SSCT = listing_file;
}

TEST_F(CountListingTest, UnknownRequestsAreInternalErrors) {
  auto p = payroll();
  PROGRAM_CONTROL_AREA a = area(*p, "PAYROLL");
  // Needed first: the count block and its active entry exist only once a program has been started.
  run(a, {1});
  auto* block = static_cast<runchecks::CNTC_BLOCK*>(control()->count_block);
  struct Case {
    bool heading;
    int32_t detail;
  } cases[] = {{false, 104}, {true, 105}};
  for (const Case& c : cases) {
    try {
      // Neither routine knows the request number it gets here. Both end with code 899, so only the
      // detail tells them apart: 104 from QTR7CNTP, 105 from QTR7CNTH.
      if (c.heading) QTR7CNTH(rcb_, 16, block, block->active, nullptr);
      else QTR7CNTP(rcb_, 8, control(), block, block->active);
      ADD_FAILURE() << "no abnormal end";
    } catch (const AbnormalEnd& end) {
      EXPECT_EQ(end.code, 899);
      EXPECT_EQ(rcb_->internal_error_detail, c.detail);
    }
  }
}

TEST_F(CountListingTest, AVerbCodeWithoutMappingEndsTheRunWith894) {
  auto p = payroll();
  // The verb codes start behind the 20-byte header, three counters of 4 bytes and the 10 bytes of
  // MAIN-PARA with its length; index 2 there is MOVE.
  p->program().image()[CountingProgram::kStatements + 20 + 12 + 10 + 2] = 21;  // MOVE becomes 21
  PROGRAM_CONTROL_AREA a = area(*p, "PAYROLL");
  run(a, {1});
  auto* block = static_cast<runchecks::CNTC_BLOCK*>(control()->count_block);
  try {
    QTR7CNTP(rcb_, 0, control(), block, block->active);
    ADD_FAILURE() << "no abnormal end";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 894);
  }
  // Otherwise the run unit's end in TearDown would print the entry and meet code 21 again.
  control()->count_state = 'I';  // the run unit ends without printing
}

TEST_F(CountListingTest, RowsThatWouldReadOutsideTheCopiesAreADamagedBlock) {
  struct Case {
    const char* what;
    // Offset 4 holds the start of the names, 32 in the intact table, and 48 is the table's length.
    // Offsets 22, 26 and 30 are the row counts of the three counters; set to 1 they cover 3 rows
    // instead of 6.
    std::vector<std::pair<size_t, uint16_t>> changes;  // 16-bit values at offsets of the statement table
  } cases[] = {
      {"the procedure names start at the table's end", {{4, 48}}},
      {"the statements outrun the counters", {{22, 1}, {26, 1}, {30, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = payroll();
    uint8_t* table = &p->program().image()[CountingProgram::kStatements];
    for (auto [at, value] : c.changes) std::memcpy(table + at, &value, 2);
    PROGRAM_CONTROL_AREA a = area(*p, "PAYROLL");
    // The start is expected to succeed even with the damaged table; the damage is reported only
    // when the cancel prints.
    run(a, {1, 1, 1});
    try {
      QTR7DBUG(rcb_, DBUG_CANCEL, reinterpret_cast<intptr_t>("PAYROLL"));
      ADD_FAILURE() << "no abnormal end";
    } catch (const AbnormalEnd& end) {
      EXPECT_EQ(end.code, 704);
      EXPECT_EQ(control()->error_letter, 'B');
      EXPECT_EQ(control()->error_code, 16);
    }
    control()->count_state = 'I';
    // Ends the run unit inside the loop, while this case's program still exists, so that the next
    // case starts with a control of its own.
    QTR7DBUG(rcb_, DBUG_RUN_UNIT_END, 0);
  }
}

}  // namespace
