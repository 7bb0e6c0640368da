// Data checks through the entries on pointpasser (tests/point_passes_fixture.h),
// whose library holds the pass being made in PASSNO and whose log says
// which pass each thread is making: every stop a check makes is at a
// change of its state the log shows, records follow the threads as they
// start and end, checks for the library wait until it loads, and DDCK
// removes them.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/tests/trace_library.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint8_t kCheckStop = 0x20;

struct data_check_answer {
  int16_t result = -100;
  uint16_t id = 0;
  uint32_t thread = 0xFFFFFFFF;
  uint16_t state = 0xFFFF;
  std::vector<dcs_entry> dcs;
  std::vector<message> messages;
};

std::vector<dcs_entry> check_entries_of(const DCS* list) {
  std::vector<dcs_entry> out;
  for (uint32_t n = 0; list != nullptr && n < list->count; ++n) out.push_back(list->entries[n]);
  return out;
}

// "id:state:thread" with the thread as `first` and `second` name them, so
// that the expectations need not know the target's thread numbers.
std::string check_entry_text(const dcs_entry& entry, uint32_t first, uint32_t second) {
  const std::string thread = entry.thread == 0         ? "all"
                             : entry.thread == first  ? "T1"
                             : entry.thread == second ? "T2"
                                                      : "main";
  return std::to_string(entry.id) + ":" + std::to_string(entry.state) + ":" + thread;
}

// Each stop's entries as "stop: entry" ("at 2 A 5: 1:1:T2"). One worker's
// end may be reported after the next worker has started (the order in which
// the system reports two threads' events is not fixed): the ended worker's
// entry then rides along in the next stops, so the tests look for the
// entries they name, whatever else a stop carries.
std::vector<std::string> stop_entries(const std::vector<std::string>& stops) {
  std::vector<std::string> out;
  for (const std::string& stop : stops) {
    const size_t arrow = stop.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string where = stop.substr(0, arrow);
    for (size_t at = arrow + 4; at < stop.size();) {
      const size_t end = std::min(stop.find(' ', at), stop.size());
      out.push_back(where + ": " + stop.substr(at, end - at));
      at = end + 1;
    }
  }
  return out;
}

class DataChecksTest : public PointPassesTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_passes_named(kPasses, 2)); }
  data_check_answer dchk(const std::string& condition, const std::vector<std::string>& keywords) {
    test_block block("DCHK", condition, keywords);
    data_check_answer answer;
    ERR* err = nullptr;
    DCS* dcs = nullptr;
    answer.result = DBQ_DCHK(session_, block.block(), &err, &answer.id, &answer.thread, &answer.state, &dcs);
    answer.dcs = check_entries_of(dcs);
    answer.messages = messages_of(err);
    return answer;
  }
  std::pair<int16_t, std::vector<message>> ddck(const std::string& operand) {
    test_block block("DDCK", operand);
    ERR* err = nullptr;
    const int16_t result = DBQ_DDCK(session_, block.block(), &err);
    return {result, messages_of(err)};
  }
  // Runs to the end: at each stop carrying a DCE, the pass being made and
  // the entries; the worker threads are named in the order they started.
  std::vector<std::string> check_stops(std::vector<uint32_t> workers = {}) {
    return described_stops(std::move(workers), kCheckStop, [](const EVT& evt, const std::vector<uint32_t>& seen) {
      std::string line;
      for (const dcs_entry& entry : check_entries_of(static_cast<const DCE*>(evt.datachk_fired)))
        line += " " + check_entry_text(entry, seen.size() > 0 ? seen[0] : 0, seen.size() > 1 ? seen[1] : 0);
      return line;
    });
  }

  // The library's unit, given to the module hook with `unit_code` and then
  // the pass end `pass_end`: the DCE's entries, the record's thread T1.
  std::vector<std::string> unit_events(uint16_t unit_code, uint16_t pass_end, uint32_t worker) {
    const EVT evt = PointPassesTest::unit_events(dchk_module_hook, unit_code, pass_end);
    return dce_texts(static_cast<const DCE*>(evt.datachk_fired), worker);
  }
  static std::vector<std::string> dce_texts(const DCE* dce, uint32_t worker) {
    std::vector<std::string> out;
    for (const dcs_entry& entry : check_entries_of(dce)) out.push_back(check_entry_text(entry, worker, 0));
    return out;
  }

  static constexpr int kPasses = 6;
};

TEST_F(DataChecksTest, OneThreadsCheckStopsAtEachChangeOfItsState) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const data_check_answer set = dchk("PASSNO > 3", {"IN(PASSES)"});
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(set.id, 1);
  EXPECT_EQ(set.thread, selected());
  EXPECT_EQ(set.state, kCheckFails);
  EXPECT_THAT(set.dcs, IsEmpty());
  // The change is seen as PASSES is entered for pass 4 (a stop of reason
  // 11), reported again at the statement after it, and the thread's end
  // leaves the record nothing to examine.
  EXPECT_THAT(first_worker_stops(check_stops({set.thread})),
              ElementsAre("event 11 at 1 A 4 -> 1:0:T1", "at 1 A 4 -> 1:0:T1", "event 15 -> 1:2:T1"));
}

TEST_F(DataChecksTest, AllThreadsCheckFollowsTheThreads) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint32_t worker = selected();
  const data_check_answer set = dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"});
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.thread, 0u);
  EXPECT_EQ(set.state, kCheckHolds);
  std::vector<std::string> dcs;
  for (const dcs_entry& entry : set.dcs) dcs.push_back(check_entry_text(entry, worker, 0));
  EXPECT_THAT(dcs, ElementsAre("1:0:main", "1:2:all"));
  // Both threads see the library's one PASSNO; the second worker gets its
  // record as it starts (not reported: PASSNO 6 keeps it failing), and
  // each worker's record goes with its end.
  const std::vector<std::string> stops = check_stops({worker});
  const std::vector<std::string> entries = stop_entries(stops);
  std::vector<std::string> wanted = {"event 11 at 1 A 5: 1:1:main", "event 11 at 1 A 5: 1:1:T1", "at 1 A 5: 1:1:main",
                                     "at 1 A 5: 1:1:T1", "event 15: 1:2:T1", "event 11 at 2 A 5: 1:1:main",
                                     "event 11 at 2 A 5: 1:1:T2", "at 2 A 5: 1:1:main", "at 2 A 5: 1:1:T2"};
  // The check holds again with the second worker's first pass; when the
  // first worker's end reaches the engine after that pass was stored (the
  // join returns before the tracer takes the exit), the end's stop reports
  // it instead.
  if (!::testing::Value(entries, ::testing::Contains("event 15: 1:0:main")))
    wanted.insert(wanted.end(), {"event 11 at 2 A 1: 1:0:main", "event 11 at 2 A 1: 1:0:T2", "at 2 A 1: 1:0:main",
                                 "at 2 A 1: 1:0:T2"});
  for (const std::string& entry : wanted)
    EXPECT_THAT(entries, ::testing::Contains(entry)) << ::testing::PrintToString(stops);
  // The main thread may be leaving already when the last worker's end is
  // reported; that worker's record is not examinable either way. The
  // first worker's end can reach the engine after the second's (the join
  // returns before the tracer takes the exit), so the run ends with the
  // thread ends in either order.
  ASSERT_FALSE(stops.empty());
  EXPECT_THAT(stops.back(), ::testing::StartsWith("event 15 ->"));
  EXPECT_THAT(stops, ::testing::Contains(::testing::AllOf(::testing::StartsWith("event 15 ->"),
                                                          ::testing::HasSubstr(" 1:2:T2"))));
}

TEST_F(DataChecksTest, AnotherThreadNamedAndTheIdsAndDeletions) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint32_t worker = selected();
  const data_check_answer all = dchk("PASSNO > 3", {"IN(PASSES)", "THREAD(*)"});
  ASSERT_EQ(all.result, 0);
  ASSERT_EQ(all.dcs.size(), 2u);
  const uint32_t main_thread = all.dcs[0].thread;
  ASSERT_NE(main_thread, worker);

  const data_check_answer other =
      dchk("PASSNO > 3", {"IN(PASSES)", "THREAD(" + std::to_string(main_thread) + ")"});
  ASSERT_EQ(other.result, 0) << ::testing::PrintToString(other.messages);
  EXPECT_EQ(other.id, 2);
  EXPECT_EQ(other.thread, main_thread);
  EXPECT_EQ(other.state, kCheckOtherThread);
  ASSERT_EQ(other.dcs.size(), 1u);
  EXPECT_EQ(check_entry_text(other.dcs[0], worker, 0), "2:1:main");

  // The counter runs round past 0 and the IDs still held.
  ses_checks().last_id = UINT16_MAX;
  const data_check_answer wrapped = dchk("PASSNO = 1", {"IN(PASSES)"});
  ASSERT_EQ(wrapped.result, 0);
  EXPECT_EQ(wrapped.id, 3);

  EXPECT_EQ(ddck("7"), std::make_pair(int16_t{1}, std::vector<message>{{3729, {}}}));
  EXPECT_EQ(ddck("1").first, 0);
  EXPECT_EQ(ddck("1"), std::make_pair(int16_t{1}, std::vector<message>{{3729, {}}}));
  EXPECT_EQ(ddck("2").first, 0);
  // Only check 3 is left: PASSNO = 1 holds at the selected worker's first
  // pass and fails from its second on.
  const std::vector<std::string> stops = check_stops({worker});
  ASSERT_GE(stops.size(), 2u);
  EXPECT_EQ(stops[0], "event 11 at 1 A 1 -> 3:0:T1");
}

TEST_F(DataChecksTest, ChecksWaitForTheLibraryToLoad) {
  const data_check_answer all = dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"});
  ASSERT_EQ(all.result, 0) << ::testing::PrintToString(all.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(all.id, 1);
  EXPECT_EQ(all.thread, 0u);
  EXPECT_EQ(all.state, kCheckNotEvaluated);
  ASSERT_EQ(all.dcs.size(), 1u);
  EXPECT_EQ(check_entry_text(all.dcs[0], 0, 0), "1:3:all");
  const data_check_answer one = dchk("PASSNO < 5", {"IN(PASSES)"});
  ASSERT_EQ(one.result, 0);
  EXPECT_EQ(one.id, 2);
  EXPECT_EQ(one.thread, selected());
  EXPECT_EQ(one.state, kCheckNotEvaluated);
  EXPECT_THAT(one.dcs, IsEmpty());
  EXPECT_EQ(ddck("2").first, 0);
  EXPECT_EQ(ddck("2"), std::make_pair(int16_t{1}, std::vector<message>{{3729, {}}}));

  // Set up at the load for the one thread there, then given to each worker
  // as it starts; a reported state is reported again after the stops of a
  // load, a thread start and a program entry, and no longer after that.
  const std::vector<std::string> stops = check_stops();
  ASSERT_GE(stops.size(), 6u);
  EXPECT_THAT(std::vector<std::string>(stops.begin(), stops.begin() + 6),
              ElementsAre("event 9 at  -> 1:0:main", "event 14 at  -> 1:0:main 1:0:T1",
                          "event 11 at 1 A 1 -> 1:0:main 1:0:T1", "at 1 A 1 -> 1:0:main 1:0:T1",
                          "event 11 at 1 A 5 -> 1:1:main 1:1:T1", "at 1 A 5 -> 1:1:main 1:1:T1"));
}

TEST_F(DataChecksTest, DeletingAllDropsTheWaitingChecks) {
  EXPECT_EQ(ddck("*").first, 0);
  ASSERT_EQ(dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"}).result, 0);
  EXPECT_EQ(ddck("*").first, 0);
  EXPECT_EQ(ddck("1"), std::make_pair(int16_t{1}, std::vector<message>{{3729, {}}}));
  EXPECT_THAT(check_stops(), IsEmpty());
}

// The unit's life cycle as its module hook hears it: an unload leaves the
// record nothing to examine (reported at the pass's end), the unit read
// again with the same information evaluates it once more, and a unit whose
// information changed drops the checks it kept aside.
TEST_F(DataChecksTest, TheUnitsLifeCycleKeepsAsideReevaluatesAndDrops) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dchk("PASSNO < 5", {"IN(PASSES)"}).state, kCheckHolds);
  const uint32_t worker = selected();
  const auto reported = [&](uint16_t unit_code, uint16_t pass_end) { return unit_events(unit_code, pass_end, worker); };
  EXPECT_THAT(reported(10, 11), ElementsAre("1:2:T1"));
  EXPECT_EQ(ses_checks().entries->records->flags & kRecordUnavailable, kRecordUnavailable);
  EXPECT_THAT(reported(7, 9), ElementsAre("1:0:T1"));
  EXPECT_EQ(ses_checks().entries->records->flags & kRecordUnavailable, 0);
  // An all-thread check whose records a rerun took goes with the changed
  // unit too.
  ASSERT_EQ(dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"}).result, 0);
  ERR* err = nullptr;
  EXPECT_EQ(run_in_entry_frame(session_, &err, [] {
              dchk_report_hook(12, 0);
              return int16_t{0};
            }),
            0);
  EXPECT_EQ(ses_checks().entries->records, nullptr);
  EXPECT_THAT(reported(10, 11), ElementsAre("1:2:T1"));
  EXPECT_THAT(reported(8, 9), IsEmpty());
  EXPECT_EQ(ses_checks().entries, nullptr);
  EXPECT_EQ(ses_switches().check_hooks[kCheckCategory - 11], nullptr);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Evaluated at every statement of a run that does not stop, a check keeps
// no work memory: the running call's pool 0 does not grow.
TEST_F(DataChecksTest, EvaluationsWithinOneCallKeepNoWorkMemory) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dchk("PASSNO < 5", {"IN(PASSES)"}).state, kCheckHolds);
  EXPECT_EQ(work_chunks_gained([] {
              DCE* dce = nullptr;
              return dchk_evaluate_all(nullptr, &dce) == 1 && dce == nullptr ? 1 : 0;
            }),
            0);
  EXPECT_EQ(ses_checks().entries->records->state, kCheckHolds);
}

// A record kept aside whose unit is read again while its thread cannot be
// examined keeps its state 2: nothing is reported, and after a stop at
// which reports repeat it is reported again only when it had been
// reported and the stop before the reading was such a stop too.
TEST_F(DataChecksTest, AReReadUnitKeepsAReportOnlyWhereReportsRepeat) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dchk("PASSNO < 5", {"IN(PASSES)"}).state, kCheckHolds);
  const uint32_t worker = selected();
  thr_entry& thread = thr_table_find(ses_run().threads, worker)->entry;
  struct Case {
    uint8_t stop_before;  // the stop kind before the unit is read again
    bool reported_before;
    bool reported_again;
  } cases[] = {{1, true, false}, {1, false, false}, {11, true, true}, {11, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stop_before) + (c.reported_before ? " reported" : ""));
    ASSERT_THAT(unit_events(10, 11, worker), ::testing::AnyOf(ElementsAre("1:2:T1"), IsEmpty()));
    dchk_record* record = ses_checks().entries->records;
    record->flags = static_cast<uint8_t>(kRecordUnavailable | (c.reported_before ? kRecordReported : 0));
    thread.flags = static_cast<uint16_t>(thread.flags & ~kThreadLive);
    ses_run().last_type = c.stop_before;
    EXPECT_THAT(unit_events(7, 9, worker), IsEmpty());
    EXPECT_EQ(record->state, kCheckNotExaminable);
    ses_run().last_type = 11;
    DCE* dce = nullptr;
    ERR* err = nullptr;
    EXPECT_EQ(run_in_entry_frame(session_, &err, [&] { return int16_t(dchk_evaluate_all(nullptr, &dce)); }), 1);
    EXPECT_EQ(dce_texts(dce, worker), c.reported_again ? std::vector<std::string>{"1:2:T1"}
                                                       : std::vector<std::string>{});
    thread.flags = static_cast<uint16_t>(thread.flags | kThreadLive);
  }
  ses_run().last_type = 1;
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The entries' trace: the subcommand text as CheckTime's, then the
// outputs under their labels.
class DataChecksTraceTest : public DataChecksTest {
 protected:
  trace_library_beside library_{true, false};
};

TEST_F(DataChecksTraceTest, TheEntriesTraceTheirOutputs) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const data_check_answer set = dchk("PASSNO > 3", {"IN(PASSES)"});
  ASSERT_EQ(set.result, 0);
  EXPECT_EQ(ddck("9").first, 1);
  // The target calls of the planting come between the blocks.
  const std::vector<std::string> lines = from_line(from_line(library_.lines(), "CheckTime 24"), "CheckTime -1");
  ASSERT_GE(lines.size(), 9u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 9),
              ElementsAre("CheckTime -1", "LogFile 1", "Logging 24 1 エラー情報(ERR構造体)=(null)",
                          "Logging 24 1 サブコマンドID=1", "Logging 24 1 スレッドID=" + std::to_string(set.thread),
                          "Logging 24 1 データ状態=1", "Logging 24 1 DATACHK情報(DCS構造体)=(null)",
                          "Logging 24 1 復帰値=0", "LogFile 2"));
  const std::vector<std::string> deletion = from_line(library_.lines(), "CheckTime 25");
  ASSERT_GE(deletion.size(), 5u);
  EXPECT_EQ(deletion[3], "Logging 25 1 エラー情報(ERR構造体)=(record)");
  EXPECT_EQ(deletion[4], "Logging 25 1 復帰値=1");
}

// A rerun keeps the checks for the threads the new process starts (its
// first thread starts with the process, not as a thread event, so it has
// no record); DATACHK(CANCEL) drops them.
TEST_F(DataChecksTest, ARerunKeepsTheChecksOrCancelsThem) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"}).result, 0);
  void* cid = nullptr;
  ASSERT_EQ(rerun_with({}, &cid), 0);
  const std::vector<std::string> kept = check_stops();
  const std::vector<std::string> entries = stop_entries(kept);
  for (const char* entry : {"event 14 at : 1:0:T1", "at 1 A 5: 1:1:T1", "at 2 A 5: 1:1:T2"})
    EXPECT_THAT(entries, ::testing::Contains(entry)) << ::testing::PrintToString(kept);
  ASSERT_EQ(rerun_with({"DATACHK(CANCEL)"}, &cid), 0);
  EXPECT_THAT(check_stops(), IsEmpty());
  EXPECT_EQ(logged().size(), 2u * 2 * kPasses);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
