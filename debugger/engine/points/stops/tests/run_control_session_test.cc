// The flow trace, statement notification, the back trace and the call
// path through the entries, on the call-chain program: CALLA -> CALLB ->
// CALLC(2) -> CALLC(1) -> CALLC(0), each CALLC calling its nested CALLD
// before it returns. Besides its entry statement each program has
// statements at its return labels.
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/call_chain_units.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/run_control/run_until_state.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string kTracedChain = ENGINE_CALL_CHAIN;

struct chain_stop_rule {
  static inline std::string entry_of;  // a program whose entry stops (its first invocation)
  static inline std::string exit_of;   // a program whose exit stops
  static inline uint32_t generation = 1;
};
bool frame_named(const frm_frame* frame, const std::string& name) {
  return frame != nullptr && frame->program->name->length == name.size() &&
         std::memcmp(name_bytes(frame->program->name), name.data(), name.size()) == 0;
}
int chain_stop_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  if (code == 1 && frame_named(frame, chain_stop_rule::entry_of))
    return frm_count_generation(frame, nullptr) == chain_stop_rule::generation ? 1 : 0;
  return code == 2 && frame_named(frame, chain_stop_rule::exit_of) ? 1 : 0;
}

// One record as the front end sees it: program (with a nested program's
// name after a colon), line and generation.
using traced_record = std::tuple<std::string, uint32_t, uint32_t>;

// Runs the target; the stop, or the result and the first message.
struct run_target_answer {
  int16_t result;
  uint8_t type;
  uint8_t flags;
  traced_record at;
  uint32_t offset;
  uint16_t message;
};

class RunControlSessionTest : public SessionTest {
 protected:
  // With `recursive_call` CALLC has a statement of its own at its CALL
  // of itself (line 21; the others follow on).
  void start_chain(bool recursive_call = false) {
    call_chain_units chain{kTracedChain};
    std::vector<std::string> callc{"callc_return", "callc_nested_return", "callc_exit"};
    if (recursive_call) callc.insert(callc.begin(), "callc_recurse");
    chain.statements = {{"CALLA", {"calla_return"}}, {"CALLB", {"callb_return"}}, {"CALLC", callc}};
    // Where the innermost CALLC stands there, it calls CALLD; at its exit
    // label it leaves the program.
    chain.statement_kinds = {{"callc_recurse", 305}, {"callc_return", 305}, {"callc_exit", 29}};
    chain.write(folder_.path().string(), true);
    ASSERT_EQ(start_in(kTracedChain, folder_.path().string()), 0);
    chain_stop_rule::entry_of.clear();
    chain_stop_rule::exit_of.clear();
    chain_stop_rule::generation = 1;
    ses_enter(session_);
    ses_set_check_hook(11, chain_stop_hook, 2);
  }
  // Runs to CALLA's entry; the thread gets debugging in effect there, as
  // ALTT EFFECT gives it.
  void stop_at_calla_entry() {
    chain_stop_rule::entry_of = "CALLA";
    const reported_stop stop = run();
    ASSERT_EQ(stop.evt.type, kEvtSwitchEntry);
    chain_stop_rule::entry_of.clear();
    run_in_entry_frame(session_, nullptr, [&] { return int16_t(thr_set_hold(thr_current_session(), 1) - 1); });
  }
  run_target_answer run_target(const std::string& operand, const std::vector<std::string>& keywords = {},
                               uint16_t notification_mode = 0) {
    test_block block("RUNT", operand, keywords);
    run_target_answer answer{};
    reported_stop stop;
    answer.result = DBQ_RUNT(session_, block.block(), &stop.err, notification_mode, &stop.resume_kind, &stop.evt,
                             &stop.rpo, &stop.tha, &stop.ccd);
    if (answer.result == 0) {
      answer.type = stop.evt.type;
      answer.flags = stop.evt.flags;
      answer.at = stopped_at();
      answer.offset = stop.rpo->offset;
    } else if (stop.err != nullptr) {
      answer.message = stop.err->entries[0].number;
    }
    return answer;
  }
  // From CALLA's entry statement towards CALLA's return (line 21), stopped
  // on the way by notification at CALLB's entry: the target is pending.
  void pending_towards_calla_return() {
    ASSERT_NO_FATAL_FAILURE(start_chain());
    ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
    ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);
    ASSERT_EQ(DBQ_MODE(session_, 1, 1), 0);
    const run_target_answer on_the_way = run_target("21", {}, 1);
    ASSERT_EQ(on_the_way.at, (traced_record{"CALLB", 20, 1}));
    EXPECT_EQ(on_the_way.flags & 0x10, 0);
    ASSERT_NE(ses_run_until().target, nullptr);
  }
  // The statement of the current stop, with its program's generation.
  traced_record stopped_at() const {
    const stmt_pos* position = ses_stop().positions;
    if (position == nullptr) return {};
    const auto* program = static_cast<const prg_node*>(position->program);
    std::string name(name_bytes(program->name), program->name->length);
    if (program->prg_kind == kNestedProgram) {
      const prg_node* outer = program->parent;
      name = std::string(name_bytes(outer->name), outer->name->length) + ":" + name;
    }
    return {name, position->line, ses_stop().generation};
  }
  void call_bktr_reset() {
    run_in_entry_frame(session_, nullptr, [&] {
      bktr_reset();
      return int16_t{0};
    });
  }
  uint32_t offset_of(const std::string& label) const {
    return static_cast<uint32_t>(kChain.symbol(label) - kChain.symbol("$" + area_of(label) + ".CODE"));
  }
  static std::string area_of(const std::string& label) {
    std::string area = label.substr(0, 5);
    for (char& c : area) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return area;
  }
  int16_t subcommand(int16_t (*entry)(dbq_session*, const void*, ERR**), const char* name) {
    test_block block(name);
    ERR* err = nullptr;
    return entry(session_, block.block(), &err);
  }
  std::vector<traced_record> back_trace(const std::string& direction, uint16_t count, int16_t* result = nullptr,
                               std::vector<uint16_t>* blocks = nullptr) {
    test_block block = direction.empty() ? test_block("BKTR") : test_block("BKTR", "", {direction});
    ERR* err = nullptr;
    ::debugengine::FTR* ftr = nullptr;
    const int16_t answer = DBQ_BKTR(session_, block.block(), &err, 0, count, &ftr);
    if (result != nullptr) *result = answer;
    std::vector<traced_record> records;
    for (const ::debugengine::FTR* at = ftr; at != nullptr; at = at->next) {
      if (blocks != nullptr) blocks->push_back(at->count);
      for (uint16_t i = 0; i < at->count; ++i) records.push_back(seen_of(at->entries[i].statement, at->entries[i].generation));
    }
    return records;
  }
  static traced_record seen_of(const SPO& spo, uint32_t generation) {
    std::string program = spo.program.first != nullptr ? spo.program.first : "";
    if (spo.program.second != nullptr) program += std::string(":") + spo.program.second;
    return {program, spo.file_line, generation};  // the line the units give each statement
  }

  const call_chain_units kChain{kTracedChain};
  testing_support::TempDir folder_;
};

// Every statement the thread runs, newest first, against the thread's own
// record of what it ran: the stops statement notification makes, from
// CALLA's entry statement to the innermost CALLC's return from CALLD.
TEST_F(RunControlSessionTest, TheFlowTraceHoldsTheStatementsRunNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ERR* err = nullptr;
  test_block ftr("FTR");
  ASSERT_EQ(DBQ_FTR(session_, ftr.block(), &err, 100), 0);
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  auto c = [](uint32_t line, uint32_t generation) { return traced_record{"CALLC", line, generation}; };
  const traced_record d{"CALLC:CALLD", 30, 1};
  std::vector<traced_record> ran;
  for (int i = 0; i < 20 && (ran.empty() || ran.front() != c(22, 3)); ++i) {
    const reported_stop stop = run(false, 1);
    ASSERT_EQ(stop.evt.type, kEvtPoint);
    ran.insert(ran.begin(), stopped_at());
    if (i == 0) {
      EXPECT_EQ(back_trace("-", 1).size(), 1u);
    } else if (i == 1) {
      // The run in between ended the back trace.
      int16_t result = 0;
      EXPECT_THAT(back_trace("+", 1, &result), IsEmpty());
      EXPECT_EQ(result, 1);
    }
  }
  EXPECT_THAT(ran, ElementsAre(c(22, 3), d, c(21, 3), c(20, 3), c(20, 2), c(20, 1), traced_record{"CALLB", 20, 1},
                               traced_record{"CALLA", 20, 1}));

  std::vector<uint16_t> blocks;
  EXPECT_THAT(back_trace("", 0, nullptr, &blocks), ElementsAreArray(ran));
  EXPECT_THAT(blocks, ElementsAre(8));
  call_bktr_reset();
  // Two parts backwards, then forwards to the newer again.
  EXPECT_THAT(back_trace("-", 3), ElementsAre(c(22, 3), d, c(21, 3)));
  EXPECT_THAT(back_trace("-", 3), ElementsAre(c(20, 3), c(20, 2), c(20, 1)));
  EXPECT_THAT(back_trace("+", 2), ElementsAre(c(20, 3), c(20, 2)));
  EXPECT_THAT(back_trace("-", 1), ElementsAre(c(20, 2)));

  test_block dftr("DFTR");
  EXPECT_EQ(DBQ_DFTR(session_, dftr.block(), &err), 0);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(DBQ_DFTR(session_, dftr.block(), &err), 0);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->entries[0].number, 3920);
  int16_t result = 0;
  EXPECT_THAT(back_trace("", 1, &result), IsEmpty());
  EXPECT_EQ(result, 1);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Statement notification from CALLA's entry to the end: every invocation
// of the recursive CALLC stops at each of its statements and at its exit
// statement with its own generation, also after a deeper one has passed
// them, and CALLD's entry stops each time.
TEST_F(RunControlSessionTest, EveryInvocationOfARecursiveProgramStopsAtItsStatements) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  std::vector<traced_record> ran;
  std::vector<uint32_t> offsets;
  for (reported_stop stop = run(false, 1); stop.evt.type == kEvtPoint && ran.size() < 40; stop = run(false, 1)) {
    ran.push_back(stopped_at());
    offsets.push_back(stop.rpo->offset);
  }
  const traced_record d{"CALLC:CALLD", 30, 1};
  std::vector<traced_record> expected{{"CALLA", 20, 1}, {"CALLB", 20, 1}, {"CALLC", 20, 1}, {"CALLC", 20, 2},
                                      {"CALLC", 20, 3}};
  for (uint32_t generation : {3u, 2u, 1u})
    for (const traced_record& r : {traced_record{"CALLC", 21, generation}, d, traced_record{"CALLC", 22, generation},
                                   traced_record{"CALLC", 23, generation}})
      expected.push_back(r);
  expected.push_back({"CALLB", 21, 1});
  expected.push_back({"CALLA", 21, 1});
  EXPECT_THAT(ran, ElementsAreArray(expected));
  ASSERT_EQ(offsets.size(), expected.size());
  // The stop data at each exit statement name the exit, not the call.
  for (size_t at : {8u, 12u, 16u}) EXPECT_EQ(offsets[at], offset_of("callc_exit")) << at;
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunControlSessionTest, NotificationStopsAtTheNextStatementWithinTheDepthSwitch) {
  for (uint32_t depth_switch : {0u, 1u}) {
    ASSERT_NO_FATAL_FAILURE(start_chain());
    ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
    ASSERT_EQ(DBQ_MODE(session_, 6, depth_switch), 0);
    // The entry statement where the thread stands is the first it runs.
    reported_stop stop = run(false, 1);
    ASSERT_EQ(stop.evt.type, kEvtPoint);
    EXPECT_EQ(stop.evt.flags & 0x08, 0x08);
    EXPECT_EQ(stop.rpo->offset, offset_of("calla_entry"));
    stop = run(false, 1);
    ASSERT_EQ(stop.evt.type, kEvtPoint);
    if (depth_switch == 0) {
      EXPECT_STREQ(stop.rpo->program_name, "CALLB");
      EXPECT_EQ(stop.rpo->offset, offset_of("callb_entry"));
    } else {
      // Nothing deeper than CALLA stops: back in CALLA after the calls.
      EXPECT_STREQ(stop.rpo->program_name, "CALLA");
      EXPECT_EQ(stop.rpo->offset, offset_of("calla_return"));
    }
    EXPECT_EQ(run(false, 0).evt.type, kEvtProcessEnded);
    EXPECT_THAT(internal_errors(), IsEmpty());
    ses_free_session(session_);
    session_ = nullptr;
  }
}

TEST_F(RunControlSessionTest, TheCallPathAtTheDeepestCallc) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  // The entry statements of CALLA, CALLB and the three CALLCs.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);
  test_block block("CALS");
  ERR* err = nullptr;
  ::debugengine::CLS* cls = nullptr;
  ASSERT_EQ(DBQ_CALS(session_, block.block(), &err, nullptr, &cls), 0);
  ASSERT_NE(cls, nullptr);
  std::vector<uint16_t> kinds;
  std::vector<traced_record> entries;
  for (uint16_t i = 0; i < cls->count; ++i) {
    kinds.push_back(cls->entries[i].kind);
    entries.push_back(seen_of(cls->entries[i].statement, cls->entries[i].generation));
  }
  EXPECT_THAT(kinds, ElementsAre(2, 1, 2, 1, 2, 1, 2, 1, 2, 1));
  // Where each stands (the stop, then each caller's return statement) and
  // the entry it was entered by; the outermost CALLC's generation 1 says
  // that CALLC is active more than once.
  EXPECT_THAT(entries, ElementsAre(traced_record{"CALLC", 20, 3}, traced_record{"CALLC", 20, 3}, traced_record{"CALLC", 21, 2},
                                   traced_record{"CALLC", 20, 2}, traced_record{"CALLC", 21, 1}, traced_record{"CALLC", 20, 1},
                                   traced_record{"CALLB", 21, 0}, traced_record{"CALLB", 20, 0}, traced_record{"CALLA", 21, 0},
                                   traced_record{"CALLA", 20, 0}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// SKIP from the outermost CALLC's entry to its return from CALLD: the
// recursion and CALLD never run, and the thread goes on from there.
TEST_F(RunControlSessionTest, SkippedStatementsDoNotRun) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  for (int i = 0; i < 3; ++i) ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);
  ASSERT_EQ(stopped_at(), (traced_record{"CALLC", 20, 1}));
  ASSERT_EQ(DBQ_MODE(session_, 1, 1), 0);  // statements by their line
  test_block skip("SKIP", "22");
  ERR* err = nullptr;
  RPO rpo{};
  ASSERT_EQ(DBQ_SKIP(session_, skip.block(), &err, &rpo), 0);
  EXPECT_EQ(rpo.offset, offset_of("callc_nested_return"));
  EXPECT_EQ(rpo.statement_start, 1);
  EXPECT_EQ(rpo.statement.file_line, 22u);  // the line mode 1 reads
  EXPECT_STREQ(rpo.program_name, "CALLC");
  EXPECT_EQ(rpo.generation, 1u);

  std::vector<traced_record> ran;
  for (reported_stop stop = run(false, 1); stop.evt.type == kEvtPoint; stop = run(false, 1))
    ran.push_back(stopped_at());
  EXPECT_THAT(ran, ElementsAre(traced_record{"CALLC", 22, 1}, traced_record{"CALLC", 23, 1},
                               traced_record{"CALLB", 21, 1}, traced_record{"CALLA", 21, 1}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunControlSessionTest, TheScopeOfAProgramNotLoadedKeepsItsNamesUntilTheNextStop) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  test_block scope("SCOP", "LATER");
  ERR* err = nullptr;
  ASSERT_EQ(DBQ_SCOP(session_, scope.block(), &err), 0);
  ASSERT_NE(ses_operand().implicit_scope, nullptr);
  EXPECT_EQ(ses_operand().implicit_scope->program, nullptr);
  ASSERT_NE(ses_operand().implicit_scope->name, nullptr);
  EXPECT_EQ(
      std::string(name_bytes(ses_operand().implicit_scope->name), ses_operand().implicit_scope->name->length),
      "LATER");
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  ASSERT_NE(ses_operand().implicit_scope, nullptr);
  EXPECT_EQ(ses_operand().implicit_scope->name, nullptr);
  EXPECT_STREQ(std::string(name_bytes(ses_operand().implicit_scope->program->name), 5).c_str(), "CALLA");
  EXPECT_EQ(ses_operand().implicit_scope->kind, 1);
}

TEST_F(RunControlSessionTest, RunUntilAStatementOrTheReturnToTheCaller) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  // "#" with nothing pending, OUT before any program runs.
  EXPECT_EQ(run_target("#").message, 4000);
  EXPECT_EQ(run_target("o").message, 4002);
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  EXPECT_EQ(run_target("OUT").message, 4003);  // CALLA has no calling program
  ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);
  ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);
  ASSERT_EQ(stopped_at(), (traced_record{"CALLB", 20, 1}));

  ASSERT_EQ(DBQ_MODE(session_, 1, 1), 0);
  run_target_answer reached = run_target("21");
  EXPECT_EQ(reached.result, 0);
  EXPECT_EQ(reached.type, kEvtPoint);
  EXPECT_EQ(reached.flags & 0x10, 0x10);
  EXPECT_EQ(reached.at, (traced_record{"CALLB", 21, 1}));
  EXPECT_EQ(reached.offset, offset_of("callb_return"));
  EXPECT_EQ(run_target("#").message, 4000);  // reached already
  EXPECT_EQ(ses_run_until().target, nullptr);

  reached = run_target("OUT");
  EXPECT_EQ(reached.flags & 0x10, 0x10);
  EXPECT_EQ(reached.at, (traced_record{"CALLA", 21, 1}));
  EXPECT_EQ(reached.offset, offset_of("calla_return"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunControlSessionTest, NextStopsAtTheNextStatementAndLocalStepsOverACall) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);  // CALLA's entry statement
  // RUNT without operand is NEXT GLOBAL: into the called programs.
  run_target_answer next = run_target("");
  EXPECT_EQ(next.flags & 0x10, 0x10);
  EXPECT_EQ(next.at, (traced_record{"CALLB", 20, 1}));
  next = run_target("NEXT");
  EXPECT_EQ(next.at, (traced_record{"CALLC", 20, 1}));
  EXPECT_NE(ses_run_until().target, nullptr);  // NEXT stays for the next NEXT
  for (const traced_record& expected : {traced_record{"CALLC", 20, 2}, traced_record{"CALLC", 20, 3},
                                        traced_record{"CALLC", 21, 3}})
    EXPECT_EQ(run_target("NEXT").at, expected);
  // At the CALL of CALLD, NEXT LOCAL does not stop inside it.
  next = run_target("NEXT", {"LOCAL"});
  EXPECT_EQ(next.at, (traced_record{"CALLC", 22, 3}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// NEXT LOCAL at CALLC's CALL of itself: the deeper invocations run through
// their statements without a stop; the thread stops where the calling one
// goes on.
TEST_F(RunControlSessionTest, NextLocalAtARecursiveCallStopsOnlyInTheCallingInvocation) {
  ASSERT_NO_FATAL_FAILURE(start_chain(true));
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  for (int i = 0; i < 4; ++i) ASSERT_EQ(run(false, 1).evt.type, kEvtPoint);
  ASSERT_EQ(stopped_at(), (traced_record{"CALLC", 21, 1}));  // the outermost CALLC's recursive CALL
  run_target_answer next = run_target("NEXT", {"LOCAL"});

  EXPECT_EQ(next.flags & 0x10, 0x10);
  EXPECT_EQ(next.at, (traced_record{"CALLC", 22, 1}));
  EXPECT_EQ(next.offset, offset_of("callc_return"));
  // The next NEXT LOCAL goes on in the same invocation.
  next = run_target("NEXT", {"LOCAL"});
  EXPECT_EQ(next.at, (traced_record{"CALLC", 23, 1}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunControlSessionTest, SkipEndsAPendingRunUntil) {
  ASSERT_NO_FATAL_FAILURE(pending_towards_calla_return());
  test_block skip("SKIP", "21");
  ERR* err = nullptr;
  RPO rpo{};
  ASSERT_EQ(DBQ_SKIP(session_, skip.block(), &err, &rpo), 0);
  EXPECT_EQ(ses_run_until().target, nullptr);
  EXPECT_EQ(run_target("#").message, 4000);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunControlSessionTest, APendingTargetIsContinuedWithTheHashMark) {
  ASSERT_NO_FATAL_FAILURE(pending_towards_calla_return());
  const run_target_answer reached = run_target("#");
  EXPECT_EQ(reached.result, 0);
  EXPECT_EQ(reached.flags & 0x10, 0x10);
  EXPECT_EQ(reached.at, (traced_record{"CALLA", 21, 1}));
  EXPECT_EQ(run_target("#").message, 4000);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunControlSessionTest, RunUntilTheEntryOrTheExitOfAProgram) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  // CALLC's entry is the first statement after its entry point: the
  // innermost invocation, which calls no deeper, reaches it first.
  run_target_answer reached = run_target("ENTRY", {"PROC(CALLC)"});
  EXPECT_EQ(reached.result, 0);
  EXPECT_EQ(reached.flags & 0x10, 0x10);
  EXPECT_EQ(reached.at, (traced_record{"CALLC", 21, 3}));
  EXPECT_EQ(reached.offset, offset_of("callc_return"));
  // Each of the three invocations' exits, innermost first, then nothing
  // more.
  for (uint32_t generation : {3u, 2u, 1u}) {
    reached = run_target("EXIT", {"PROC(CALLC)", "THREAD(&)"});
    EXPECT_EQ(reached.type, kEvtPoint) << generation;
    EXPECT_EQ(reached.flags & 0x10, 0x10) << generation;
    EXPECT_EQ(reached.at, (traced_record{"CALLC", 23, generation}));
    EXPECT_EQ(reached.offset, offset_of("callc_exit"));
  }
  EXPECT_EQ(run_target("EXIT", {"PROC(CALLC)"}).type, kEvtProcessEnded);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A statement of a program that is not active yet is planted when the
// program becomes active.
TEST_F(RunControlSessionTest, RunUntilAStatementOfAnotherProgram) {
  ASSERT_NO_FATAL_FAILURE(start_chain());
  ASSERT_NO_FATAL_FAILURE(stop_at_calla_entry());
  ASSERT_EQ(DBQ_MODE(session_, 1, 1), 0);
  const run_target_answer reached = run_target("21", {"IN(CALLB)"});
  EXPECT_EQ(reached.result, 0);
  EXPECT_EQ(reached.flags & 0x10, 0x10);
  EXPECT_EQ(reached.at, (traced_record{"CALLB", 21, 1}));
  EXPECT_EQ(reached.offset, offset_of("callb_return"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
