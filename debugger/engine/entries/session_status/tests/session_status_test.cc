// The status report of STAT over the point commands' unit: the points of
// loaded programs and those waiting, narrowed by PROC, each keyword alone,
// the flow trace, the scope and the data checks' states per thread.
#include <cstring>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/points/run_control/scope.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/point_commands_fixture.h"
#include "debugger/engine/entries/thread_commands/thread_commands.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/points/run_control/flow_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One DSC entry: "code program kind value deletion positions", the
// program as "first.second/kind" and each location's start numbers.
std::string dsc_entry_text(const DSC& entry) {
  std::string text = std::to_string(entry.code) + " " + (entry.program.first != nullptr ? entry.program.first : "");
  if (entry.program.second != nullptr) text += std::string(".") + entry.program.second;
  char kind[8];
  std::snprintf(kind, sizeof kind, "%04X", entry.program.kind);
  text += std::string("/") + kind + " k" + std::to_string(entry.location_kind) + " v" + std::to_string(entry.value) +
          " d" + std::to_string(entry.deletion);
  for (uint16_t n = 0; n < entry.pair_count; ++n) {
    const dsc_position_list* start = entry.pairs[n].start;
    text += " @";
    for (uint16_t p = 0; start != nullptr && p < start->count; ++p) {
      const dsc_position& at = start->positions[p];
      text += at.name != nullptr ? std::string(at.name) : std::to_string(at.number);
    }
    if (entry.pairs[n].end != nullptr) text += ":" + std::to_string(entry.pairs[n].end->positions[0].number);
  }
  return text;
}

struct status_report {
  std::vector<std::string> breakpoints, count_points, deferred_breakpoints, deferred_count_points;
  bool has_breakpoints = false, has_count_points = false, has_deferred = false, has_deferred_counts = false;
  bool has_traces = false;
  std::vector<std::string> traces;  // "id:state:thread:flags", state and flags in hex
  std::vector<uint32_t> block_threads;  // of the breakpoint blocks
  int flow_keep = -1;                 // -1: no FTS
  std::vector<std::string> checks;  // "id:state:thread", the state in hex
  bool has_checks = false;
  std::string scope;                  // "" without one
  uint32_t thread = 0xFFFFFFFF;
  std::vector<message> messages;
};

class SessionStatusTest : public PointCommandsTest {
 protected:
  // STAT with the keywords; with `every_thread` its THREAD operand is the
  // one for all threads (kind 2), as the query share gives stat_collect.
  status_report stat(const std::vector<std::string>& keywords = {}, bool every_thread = false) {
    status_report report;
    report.messages = on_parse(aSTAT, "", keywords, [&](parsed_cmd* cmd) {
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      msg_rec* message = nullptr;
      if (opr_analyze(cmd, &resolved, &deferred, &message) != 0) return -1;
      thread_list all{kThreadListRecord, kThreadsAll, nullptr};
      if (every_thread) (resolved != nullptr ? resolved : deferred)->thread_keyword = &all;
      BTU *breakpoints = nullptr, *count_points = nullptr;
      DSC *deferred_breakpoints = nullptr, *deferred_count_points = nullptr;
      FTS* flow = nullptr;
      void* traces = nullptr;
      DCS* checks = nullptr;
      program_name_record* scope = nullptr;
      report.thread = 0;
      const stat_outputs out{&breakpoints, &deferred_breakpoints, &count_points, &deferred_count_points, &flow,
                             &traces, &checks, &scope, &report.thread};
      EXPECT_EQ(stat_collect(resolved, deferred, 0, out), 0);
      auto btu_texts = [](const BTU* chain, std::vector<std::string>* texts) {
        for (const BTU* block = chain; block != nullptr; block = block->next)
          for (uint16_t i = 0; i < block->count; ++i) texts->push_back(btu_entry_text(block->entries[i]));
        return chain != nullptr;
      };
      auto dsc_texts = [](const DSC* chain, std::vector<std::string>* texts) {
        for (const DSC* entry = chain; entry != nullptr; entry = entry->next) texts->push_back(dsc_entry_text(*entry));
        return chain != nullptr;
      };
      report.has_breakpoints = btu_texts(breakpoints, &report.breakpoints);
      for (const BTU* block = breakpoints; block != nullptr; block = block->next)
        report.block_threads.push_back(block->thread);
      report.has_count_points = btu_texts(count_points, &report.count_points);
      report.has_deferred = dsc_texts(deferred_breakpoints, &report.deferred_breakpoints);
      report.has_deferred_counts = dsc_texts(deferred_count_points, &report.deferred_count_points);
      report.has_traces = traces != nullptr;
      for (uint32_t i = 0; traces != nullptr && i < static_cast<const DTS*>(traces)->count; ++i) {
        const dts_entry& entry = static_cast<const DTS*>(traces)->entries[i];
        char line[48];
        std::snprintf(line, sizeof line, "%u:%X:%u:%X", entry.id, entry.state, entry.thread, entry.flags);
        report.traces.push_back(line);
      }
      if (flow != nullptr) report.flow_keep = flow->keep;
      report.has_checks = checks != nullptr;
      for (uint32_t i = 0; checks != nullptr && i < checks->count; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "%u:%X:%u", checks->entries[i].id, checks->entries[i].state,
                      checks->entries[i].thread);
        report.checks.push_back(line);
      }
      if (scope != nullptr) report.scope = std::string(scope->first) + "/" + std::to_string(scope->kind);
      return 0;
    });
    return report;
  }

  // A data check kept for LATE (not loaded) under `id`.
  void park_check(const std::vector<std::string>& keywords, uint16_t id) { park(aDCHK, "A = 1", keywords, id); }
  // A data check or trace kept for a program not loaded under `id`.
  void park(uint16_t command, const std::string& operand, const std::vector<std::string>& keywords, uint16_t id) {
    on_parse(command, operand, keywords, [&](parsed_cmd* cmd) {
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      msg_rec* message = nullptr;
      EXPECT_EQ(opr_analyze(cmd, &resolved, &deferred, &message), 0);
      EXPECT_EQ(resolved, nullptr);
      EXPECT_NE(deferred, nullptr);
      if (deferred != nullptr) {
        EXPECT_EQ(chk_add(deferred, id, 0), 1);
      }
      return 0;
    });
  }
  void clear_checks() { call([&] { chk_clear(kPendingChecks); }); }
  void clear_traces() { call([&] { chk_clear(kPendingTraces); }); }
};

// Without operands everything is reported: the points of every loaded
// program, those waiting for LATE, no flow trace (null FTS), no scope, no
// data check, the selected thread; the points stay unmarked.
TEST_F(SessionStatusTest, WithoutOperandsEveryItemIsReported) {
  ASSERT_EQ(command(aBRK, "100", {"IN(MAINP)"}).result, 0);
  ASSERT_EQ(command(aBRK, "200", {"IN(MAINP.NEST)"}).result, 0);
  ASSERT_EQ(command(aCNT, "300", {"IN(OTHERP)"}).result, 0);
  ASSERT_EQ(command(aBRK, "ENTRY", {"PROC(LATE)"}).result, 0);
  ASSERT_EQ(command(aCNT, "410:420", {"IN(LATE)"}).result, 0);
  const status_report all = stat();
  EXPECT_THAT(all.messages, IsEmpty());
  EXPECT_THAT(all.breakpoints, ElementsAre("MAINP 100 k1 v1", "NEST 200 k1 v2"));
  EXPECT_THAT(all.count_points, ElementsAre("OTHERP 300 k1 v0"));
  EXPECT_THAT(all.deferred_breakpoints, ElementsAre("1 LATE/1000 k2 v3 d0"));
  EXPECT_THAT(all.deferred_count_points, ElementsAre("3 LATE/1000 k1 v0 d0 @410:420"));
  EXPECT_EQ(all.flow_keep, -1);
  EXPECT_FALSE(all.has_traces);
  EXPECT_FALSE(all.has_checks);
  EXPECT_EQ(all.scope, "");
  EXPECT_EQ(all.thread, kThreadOne);
  for (prg_node* node : {mainp_, nest_})
    for (const point_record* r = first(kBreakpoints, node); r != nullptr; r = r->next)
      EXPECT_EQ(r->state & kMarked, 0);
  // PROC narrows the loaded points; "*" after a name adds the nested
  // programs.
  EXPECT_THAT(stat({"BREAK", "PROC(MAINP)"}).breakpoints, ElementsAre("MAINP 100 k1 v1"));
  EXPECT_THAT(stat({"BREAK", "PROC(MAINP.*)"}).breakpoints, ElementsAre("MAINP 100 k1 v1", "NEST 200 k1 v2"));
  call([&] {
    dfr_clear(kDeferredBreak);
    dfr_clear(kDeferredCount);
  });
}

// Each keyword alone reports only its item: SCOPE the scope (the other
// outputs null, the thread 0), CURRENTTHREAD the thread, FTRACE the flow
// trace's number of entries once a buffer exists.
TEST_F(SessionStatusTest, AKeywordAloneReportsItsItemOnly) {
  ASSERT_EQ(command(aBRK, "100", {"IN(MAINP)"}).result, 0);
  call([&] { ASSERT_EQ(ses_set_scope(mainp_), 1); });
  const status_report scope = stat({"SCOPE"});
  EXPECT_EQ(scope.scope, "MAINP/4096");
  EXPECT_FALSE(scope.has_breakpoints || scope.has_count_points || scope.has_deferred || scope.has_checks);
  EXPECT_EQ(scope.flow_keep, -1);
  EXPECT_EQ(scope.thread, 0u);
  const status_report thread = stat({"CURRENTTHREAD"});
  EXPECT_EQ(thread.thread, kThreadOne);
  EXPECT_EQ(thread.scope, "");
  ses_flow().flags |= kCollecting;
  ses_flow().keep = 250;
  EXPECT_EQ(stat({"FTRACE"}).flow_keep, 250);
  ses_flow().flags = 0;
  call([&] { ses_set_scope(nullptr); });
}

// BREAK PROC(P) for a P not loaded gives the operations kept for P; with
// nothing kept for P, those kept for every program, shown as P with "*".
TEST_F(SessionStatusTest, BreakForAProgramNotLoadedListsWhatWaitsForIt) {
  ASSERT_EQ(command(aBRK, "400", {"IN(LATE)"}).result, 0);
  ASSERT_EQ(command(aBRK, "STMT(CALL)").result, 0);
  const status_report late = stat({"BREAK", "PROC(LATE)"});
  EXPECT_THAT(late.messages, IsEmpty());
  EXPECT_FALSE(late.has_breakpoints);
  // LATE's item also holds the engine's copy of the one for every program.
  EXPECT_THAT(late.deferred_breakpoints, ElementsAre("1 LATE/1000 k1 v1 d0 @400", "1 LATE/1400 k4 v2 d0"));
  const status_report other = stat({"BREAK", "PROC(GONE)"});
  EXPECT_THAT(other.deferred_breakpoints, ElementsAre("1 GONE/1400 k4 v2 d0"));
  EXPECT_FALSE(other.has_deferred_counts);
  call([&] { dfr_clear(kDeferredBreak); });
}

// The data checks' states: a check for all threads still waiting for its
// program is 3 for a thread in the EFFECT state and 0x8000 for one in the
// NOEFFECT state; THREAD(n) reports for that thread.
TEST_F(SessionStatusTest, AWaitingCheckForAllThreadsShowsEachThreadsState) {
  park_check({"IN(LATE)", "THREAD(*)"}, 5);
  park_check({"IN(LATE)", "THREAD(2)"}, 6);
  EXPECT_THAT(stat({"DATACHK"}).checks,
              ElementsAre("5:3:1", "6:4000:2"));
  call([&] { thr_set_hold(kThreadOne, 0); });
  EXPECT_THAT(stat({"DATACHK"}).checks,
              ElementsAre("5:8000:1", "6:C000:2"));
  EXPECT_THAT(stat({"DATACHK", "THREAD(2)"}).checks,
              ElementsAre("5:3:2", "6:3:2"));
  call([&] { thr_set_hold(kThreadOne, 1); });
  clear_checks();
  EXPECT_FALSE(stat({"DATACHK"}).has_checks) << "no check: a null DCS";
}

// The data traces' states by the same rules, from their own waiting list;
// a trace's line carries its report flags (0: no record keeps a report).
TEST_F(SessionStatusTest, AWaitingTraceIsReportedAmongTheTracesStates) {
  park(aDTR, "A", {"IN(LATE)", "THREAD(*)"}, 7);
  park_check({"IN(LATE)", "THREAD(2)"}, 6);
  const status_report report = stat({"DTRACE"});
  EXPECT_THAT(report.traces, ElementsAre("7:3:1:0"));
  EXPECT_FALSE(report.has_checks);
  EXPECT_THAT(stat({"DTRACE", "THREAD(2)"}).traces, ElementsAre("7:3:2:0"));
  EXPECT_THAT(stat({"DATACHK"}).checks, ElementsAre("6:4000:2"));
  clear_traces();
  clear_checks();
  EXPECT_FALSE(stat({"DTRACE"}).has_traces) << "no trace: a null DTS";
}

// The report for every thread (THREAD kind 2): each set entry gives one
// line per per-thread record, a trace's record that keeps its last report
// with the flags 0x8000, and {ID, 2, 0} when it is set for all threads;
// each waiting entry one line per thread it names, one for all threads
// one per thread of the table in ascending order and {ID, 3, 0}.
TEST_F(SessionStatusTest, TheReportForEveryThread) {
  park(aDTR, "A", {"IN(LATE)", "THREAD(*)"}, 7);
  park(aDTR, "A", {"IN(LATE)", "THREAD(2)"}, 8);
  park_check({"IN(LATE)", "THREAD(*)"}, 5);
  // Entries set as DTR and DCHK keep them: a trace for all threads with a
  // record per thread, the first keeping its report; a check for thread 2.
  thread_list all{kThreadListRecord, kThreadsAll, nullptr};
  thread_item second{nullptr, kThreadTwo};
  thread_list one{kThreadListRecord, kThreadNumber, &second};
  parsed_cmd traced{}, checked{};
  traced.thread_keyword = &all;
  checked.thread_keyword = &one;
  dtr_record kept{}, changed{};
  kept = {&changed, kThreadOne, kRecordReported, kTraceTaken, {}};
  changed = {nullptr, kThreadTwo, 0, kTraceChanged, {}};
  dtr_entry trace{nullptr, &traced, &kept, 3, 0};
  dchk_record fails{nullptr, kThreadTwo, 0, kCheckFails, 0};
  dchk_entry check{nullptr, &checked, &fails, 4};
  ses_traces().entries = &trace;
  ses_checks().entries = &check;
  const status_report every = stat({"DTRACE", "DATACHK"}, true);
  EXPECT_THAT(every.messages, IsEmpty());
  EXPECT_THAT(every.traces, ElementsAre("3:1:1:8000", "3:0:2:0", "3:2:0:0", "7:3:1:0", "7:3:2:0", "7:3:0:0",
                                        "8:3:2:0"));
  EXPECT_THAT(every.checks, ElementsAre("4:1:2", "5:3:1", "5:3:2", "5:3:0"));
  // For one thread the kept report's flag stays on its line.
  EXPECT_THAT(stat({"DTRACE"}).traces, ElementsAre("3:1:1:8000", "7:3:1:0", "8:4000:2:0"));
  EXPECT_THAT(stat({"DTRACE", "THREAD(2)"}).traces, ElementsAre("3:0:2:0", "7:3:2:0", "8:3:2:0"));
  ses_traces().entries = nullptr;
  ses_checks().entries = nullptr;
  clear_traces();
  clear_checks();
}

// A thread selected by CTH is the thread of the point blocks reported
// after it.
TEST_F(SessionStatusTest, TheBlocksCarryTheThreadCthSelected) {
  ASSERT_EQ(command(aBRK, "100", {"IN(MAINP)"}).result, 0);
  EXPECT_THAT(stat({"BREAK"}).block_threads, ElementsAre(kThreadOne));
  call([&] {
    RPO rpo{};
    THA tha{};
    CCD* ccd = nullptr;
    cth_select(kThreadTwo, &rpo, &tha, &ccd);
    EXPECT_EQ(rpo.thread, kThreadTwo);
  });
  EXPECT_THAT(stat({"BREAK"}).block_threads, ElementsAre(kThreadTwo));
  EXPECT_EQ(stat({"CURRENTTHREAD"}).thread, kThreadTwo);
}

}  // namespace
}  // namespace debugengine::testing
