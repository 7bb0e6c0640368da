// Location checks on parsed subcommands whose IN program is resolved: each
// position found among the program's statements, omitted range ends
// filled, ranges ordered and within one outermost program, SKIP targets,
// RUNT FILE( and the SCOP operand.
#include <string>
#include <vector>

#include "debugger/engine/operands/analysis/location_checks.h"
#include "debugger/engine/tests/analysis_fixture.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loads the units afresh for each test. The nodes that the tests name, such as mainp_, otherp_ and
// emp_, come from the base fixture.
class LocationChecksTest : public AnalysisTest {
 protected:
  LocationChecksTest() {
    load_prog();
    load_empty();
  }

  // The statement numbers each location resolved to ("start:end"), or the
  // messages of a refusal.
  struct checked {
    // Starts at a value that no test expects, so a check that never reports its status cannot pass
    // for 0 or 1.
    int result = -1;
    std::string positions;
    std::vector<message> messages;
  };
  // Parses one subcommand, puts the given program into its IN qualifier by hand and runs
  // opr_check_locations, so the search for programs plays no part. The text must have an IN, since
  // in_qual is written through without a test; the default argument supplies one.
  checked check(uint8_t code, const std::string& positional, prg_node* program, const std::string& in = "IN(MAINP)",
                uint16_t mode = 0) {
    checked out;
    out.messages = on_parse(code, positional, {in}, [&](parsed_cmd* cmd) {
      // The program alone is replaced and IN keeps its parsed name, which is why rows with emp_
      // still expect MAINP in their messages.
      cmd->in_qual->program = program;
      const int status = opr_check_locations(cmd);
      for (const loc_node* node = cmd->locations; node != nullptr; node = node->next) {
        if (!out.positions.empty()) out.positions += " ";
        out.positions += number_of(node->start);
        // Bit 0x10 of the kind marks a range: 110:200 prints as both numbers, 100 as its start
        // alone.
        if ((node->kind & 0x10) != 0) out.positions += ":" + number_of(node->end);
      }
      return status;
    }, &out.result, mode);
    return out;
  }
  // Follows the route to its last link and prints the line number held there; a null chain prints
  // as a dash.
  static std::string number_of(const stmt_pos* chain) {
    if (chain == nullptr) return "-";
    while (chain->route_next != nullptr) chain = chain->route_next;
    return std::to_string(chain->file_line);
  }
};

// The same mistake has its own message in each point command, so the reversed range 200:110 is
// tried with four of them: 4080 for BRK, 4064 for DEL, 4048 for CNT and 4032 for DCNT.
TEST_F(LocationChecksTest, PositionsRangesAndTheirRefusals) {
  struct row {
    uint8_t code;
    std::string positional;
    prg_node* program;
    int result;
    std::string positions;
    std::vector<message> messages;
  } rows[] = {
      {aBRK, "100", mainp_, 0, "100", {}},
      {aBRK, "(100, 200)", mainp_, 0, "100 200", {}},
      // A range with only a start runs to the unit's last statement; one with
      // only an end starts at its first.
      {aBRK, "300:", otherp_, 0, "300:99999999", {}},
      {aBRK, "110:", mainp_, 1, "", {{4081, {}}}},  // the unit's last statement is OTHERP's
      {aCNT, ":200", mainp_, 0, "100:200", {}},
      {aBRK, "110:200", mainp_, 0, "110:200", {}},
      {aBRK, "200:110", mainp_, 1, "", {{4080, {}}}},
      {aDEL, "200:110", mainp_, 1, "", {{4064, {}}}},
      {aCNT, "200:110", mainp_, 1, "", {{4048, {}}}},
      {aDCNT, "200:110", mainp_, 1, "", {{4032, {}}}},
      {aBRK, "110:300", mainp_, 1, "", {{4081, {}}}},
      {aCNT, "110:300", mainp_, 1, "", {{4049, {}}}},
      // The range test lets the largest statement number through.
      {aBRK, "99999999", mainp_, 0, "99999999", {}},
      {aBRK, "100000000", mainp_, 1, "", {{17, {"100000000"}}}},
      {aBRK, "150", mainp_, 1, "", {{17, {"150"}}}},
      // A statement that cannot carry a point.
      {aBRK, "120", mainp_, 1, "", {{4082, {"MAINP", "120"}}}},
      {aCNT, "120", mainp_, 1, "", {{4050, {"MAINP", "120"}}}},
      {aDEL, "100:120", mainp_, 1, "", {{4082, {"MAINP", "120"}}}},
      {aRUNT, "120", mainp_, 1, "", {{4001, {"MAINP", "120"}}}},
      // A unit without statements.
      {aBRK, ":200", emp_, 1, "", {{4085, {"MAINP"}}}},
      {aCNT, ":200", emp_, 1, "", {{4053, {"MAINP"}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.code) + " " + r.positional);
    checked out = check(r.code, r.positional, r.program);
    EXPECT_EQ(out.result, r.result);
    // Refused rows leave this column empty, whatever positions the check had filled in before it
    // stopped.
    if (r.result == 0) {
      EXPECT_EQ(out.positions, r.positions);
    }
    // Compared on success too, where the empty list requires that nothing was queued.
    EXPECT_EQ(out.messages, r.messages);
  }
}

// The same :200 makes BRK and CNT queue a message in this unit. For DEL and DCNT status 1 comes
// without one, so a caller cannot take 1 as proof that a message exists.
TEST_F(LocationChecksTest, DeletionsInAUnitWithoutStatementsNameNothingAndSayNothing) {
  for (uint8_t code : {aDEL, aDCNT}) {
    // The second text has two locations, so the dropping must also empty a list of several nodes.
    for (const char* positional : {":200", "(:200, :300)"}) {
      checked out = check(code, positional, emp_);
      EXPECT_EQ(out.result, 1) << positional;
      EXPECT_EQ(out.positions, "") << "every location dropped";
      EXPECT_THAT(out.messages, IsEmpty());
    }
  }
}

TEST_F(LocationChecksTest, RelativeNumbersBelowOneOrOfNoStatementAreOutOfRange) {
  // Input mode 2 types relative numbers (numbering mode 10).
  for (const char* positional : {"0", "5.2"}) {
    // The last argument sets the input mode, which other tests leave at 0. Message 17 must show
    // the number as it was typed, 5.2 included.
    checked out = check(aBRK, positional, mainp_, "IN(MAINP)", 2);
    EXPECT_EQ(out.result, 1) << positional;
    EXPECT_THAT(out.messages, ElementsAre(message{17, {positional}}));
  }
}

// Number 150 is refused with 17 when MAINP is known; with a null program it passes with 0, its
// typed number kept.
TEST_F(LocationChecksTest, NothingIsCheckedBeforeTheProgramIsLoaded) {
  checked out = check(aBRK, "150", nullptr, "IN(LATER)");
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.positions, "150");
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

TEST_F(LocationChecksTest, SkipTargetsAndNamedPositions) {
  // Has to be set before parsing, because a SKIP has no IN and is qualified by the program of the
  // stop.
  ses_stop().program = mainp_;
  struct row {
    std::string positional;
    int result;
    std::vector<message> messages;
  } rows[] = {
      {"100", 0, {}},
      {"300", 1, {{3969, {}}}},  // OTHERP's statement
      {"120", 1, {{3968, {"120"}}}},
  };
  for (const row& r : rows) {
    int result = -1;
    // Calls on_parse directly because check() would overwrite the IN program; here the record
    // stays as the parser left it.
    std::vector<message> messages =
        on_parse(aSKIP, r.positional, {}, [&](parsed_cmd* cmd) { return opr_check_locations(cmd); }, &result);
    EXPECT_EQ(result, r.result) << r.positional;
    EXPECT_EQ(messages, r.messages) << r.positional;
  }
  // A paragraph name needs a program to look in, not a whole unit.
  checked out = check(aBRK, "*PARA-1", prog_root_);
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{13312, {"*PARA-1", "PROG"}}));
}

TEST_F(LocationChecksTest, RunToAFileNeedsItsNameInTheProgram) {
  // The file name is resolved from the selected thread's first frame, so threads must be started
  // first.
  start_threads();
  int result = -1;
  std::vector<message> messages = on_parse(aRUNT, "FILE(F1)", {"IN(MAINP)"}, [&](parsed_cmd* cmd) {
    // With a null program the analysis would return 0 before it looked for F1.
    cmd->in_qual->program = mainp_;
    return opr_analyze_run_file(cmd);
  }, &result);
  EXPECT_EQ(result, 1);
  EXPECT_THAT(messages, ElementsAre(message{259, {"FILE", "F1"}}));  // no such name
  // The expectations above do not end the test when they fail, so the threads are stopped in that
  // case too.
  stop_threads();
}

// Rows with an empty operand depend on the stop, while rows with a name set no stop, which shows
// that they resolve without one. LATER succeeds although it has no program, because a program that
// is not loaded is no refusal.
TEST_F(LocationChecksTest, TheScopeOperandIsResolvedOrTakenFromTheStop) {
  load_class();
  struct row {
    std::string positional;
    prg_node* stopped;
    int result;
    prg_node* program;
    std::string names;
    std::vector<message> messages;
  } rows[] = {
      {"", nest_, 0, nest_, "MAINP NEST", {}},
      {"", mainp_, 0, mainp_, "MAINP", {}},
      {"", nullptr, 1, nullptr, "", {{3810, {}}}},
      {"MAINP.NEST", nullptr, 0, nest_, "MAINP NEST", {}},
      {"MAINP", nullptr, 0, mainp_, "MAINP", {}},
      {"LATER", nullptr, 0, nullptr, "LATER", {}},
      {"MAINP.NONE", nullptr, 1, nullptr, "", {{3809, {"MAINP", "NONE"}}}},
      {"OTHERP.NONE", nullptr, 1, nullptr, "", {{3809, {"OTHERP", "NONE"}}}},
      {"CLS:OBJECT", nullptr, 1, nullptr, "", {{69, {"IN", "CLS:OBJECT"}}}},
      {"CLS:M9", nullptr, 1, nullptr, "", {{3813, {"CLS", "M9"}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.positional);
    // Set anew for each row, since the stop of the row before would otherwise still count.
    ses_stop().program = r.stopped;
    int result = -1;
    prg_node* program = nullptr;
    std::string names;
    std::vector<message> messages = on_parse(aSCOP, r.positional, {}, [&](parsed_cmd* cmd) {
      const int status = opr_analyze_scope(cmd);
      // After a refusal scope_operand may be null, as with no operand and no stop, so it is read
      // on success alone; refused rows expect a null program and no names.
      if (status == 0) {
        program = cmd->scope_operand->program;
        names = std::string(name_bytes(cmd->scope_operand->name), cmd->scope_operand->name->length);
        if (const name_record* second = cmd->scope_operand->second_name; second != nullptr)
          names += " " + std::string(name_bytes(second), second->length);
      }
      return status;
    }, &result);
    EXPECT_EQ(result, r.result);
    EXPECT_EQ(program, r.program);
    EXPECT_EQ(names, r.names);
    EXPECT_EQ(messages, r.messages);
  }
}

}  // namespace
}  // namespace debugengine::testing
