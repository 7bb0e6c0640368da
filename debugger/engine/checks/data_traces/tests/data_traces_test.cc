// Data traces through the entries on pointpasser (tests/point_passes_fixture.h),
// whose library holds the pass being made in PASSNO and whose log says
// which pass each thread is making: every stop a trace makes carries the
// value the log shows being made, records follow the threads as they
// start and end, traces for the library wait until it loads, and DDTR
// removes them.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/tests/trace_library.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/checks/pending_checks/pending_state.h"
#include "debugger/engine/points/point_table/switch_settings.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint8_t kTraceStop = 0x40;

struct data_trace_answer {
  int16_t result = -100;
  uint16_t id = 0;
  uint32_t thread = 0xFFFFFFFF;
  std::string program;
  uint16_t kind = 0;
  uint32_t generation = 0xFFFFFFFF;
  bool has_image = false;
  std::string data;
  uint16_t state = 0xFFFF;
  std::vector<dts_entry> dts;
  std::vector<message> messages;
};

// The pass number a value image holds.
std::string pass_of(const void* data, const uint32_t* dat) {
  if (data == nullptr || dat == nullptr) return "-";
  uint32_t value = 0;
  std::memcpy(&value, data, dat[1] < sizeof value ? dat[1] : sizeof value);
  return std::to_string(value);
}

std::string thread_name(uint32_t thread, const std::vector<uint32_t>& workers) {
  if (thread == 0) return "all";
  for (size_t n = 0; n < workers.size(); ++n)
    if (workers[n] == thread) return "T" + std::to_string(n + 1);
  return "main";
}

class DataTracesTest : public PointPassesTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_passes_named(kPasses, 2)); }
  data_trace_answer dtr(const std::string& item, const std::vector<std::string>& keywords, uint16_t format = 0) {
    test_block block("DTR", item, keywords);
    data_trace_answer answer;
    ERR* err = nullptr;
    program_name_record* program = nullptr;
    caller_name_list *dnm = nullptr, *onm = nullptr;
    uint32_t* dat = nullptr;
    void* data = nullptr;
    DTS* dts = nullptr;
    answer.result = DBQ_DTR(session_, block.block(), &err, format, &answer.id, &answer.thread, &program,
                            &answer.generation, &dnm, &onm, &dat, &data, &answer.state, &dts);
    if (program != nullptr) {
      answer.program = program->first != nullptr ? program->first : "";
      answer.kind = program->kind;
    }
    answer.has_image = dat != nullptr || dnm != nullptr || data != nullptr;
    answer.data = pass_of(data, dat);
    for (uint32_t n = 0; dts != nullptr && n < dts->count; ++n) answer.dts.push_back(dts->entries[n]);
    answer.messages = messages_of(err);
    return answer;
  }
  std::pair<int16_t, std::vector<message>> ddtr(const std::string& operand) {
    test_block block("DDTR", operand);
    ERR* err = nullptr;
    const int16_t result = DBQ_DDTR(session_, block.block(), &err);
    return {result, messages_of(err)};
  }
  std::string dts_text(const dts_entry& entry, const std::vector<uint32_t>& workers) {
    return std::to_string(entry.id) + ":" + std::to_string(entry.state) + ":" + thread_name(entry.thread, workers);
  }
  // Runs to the end: at each stop carrying a DTE, the pass being made and
  // the entries as "id:state:thread=value"; the worker threads are named
  // in the order they started. Every entry of state 0 carries the program
  // PASSES.
  std::vector<std::string> trace_stops(std::vector<uint32_t> workers = {}) {
    return described_stops(std::move(workers), kTraceStop, [](const EVT& evt, const std::vector<uint32_t>& seen) {
      std::string line;
      const auto* dte = static_cast<const DTE*>(evt.dtrace_fired);
      for (uint32_t n = 0; dte != nullptr && n < dte->count; ++n) {
        const dte_entry& entry = dte->entries[n];
        line += " " + std::to_string(entry.id) + ":" + std::to_string(entry.state) + ":" +
                thread_name(entry.thread, seen) + "=" + pass_of(entry.data, entry.dat);
        if (entry.state == kTraceChanged) {
          EXPECT_STREQ(entry.program.first, "PASSES") << line;
        }
      }
      return line;
    });
  }

  static constexpr int kPasses = 3;
};

// Each pass stores its number before the log line: the change is seen as
// PASSES is entered (a stop of reason 11) and reported again at the
// statement after it with state 1 (taken again, unchanged), never at the
// second statement of the same pass; the
// thread's end leaves the record nothing to examine.
TEST_F(DataTracesTest, OneThreadsTraceStopsAtEachChangeTheLogShows) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const data_trace_answer set = dtr("PASSNO", {"IN(PASSES)"});
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(set.id, 1);
  EXPECT_EQ(set.thread, selected());
  EXPECT_EQ(set.program, "PASSES");
  EXPECT_EQ(set.generation, 0u);
  EXPECT_TRUE(set.has_image);
  EXPECT_EQ(set.data, "0");
  EXPECT_EQ(set.state, kTraceTaken);
  EXPECT_THAT(set.dts, IsEmpty());
  // Stops of the second worker that find PASSNO changed before the first
  // worker's end reached the engine are not this test's.
  EXPECT_THAT(first_worker_stops(trace_stops({set.thread})),
              ElementsAre("event 11 at 1 A 1 -> 1:0:T1=1", "at 1 A 1 -> 1:1:T1=1", "event 11 at 1 A 2 -> 1:0:T1=2",
                          "at 1 A 2 -> 1:1:T1=2", "event 11 at 1 A 3 -> 1:0:T1=3", "at 1 A 3 -> 1:1:T1=3",
                          "event 15 -> 1:2:T1=-"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A trace of all threads: the worker started later gets its record as it
// starts, its first value taken quietly (the library's PASSNO is the last
// pass of the first worker, 3, until the second stores 1).
TEST_F(DataTracesTest, AllThreadsTraceFollowsTheThreads) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint32_t worker = selected();
  const data_trace_answer set = dtr("PASSNO", {"IN(PASSES)", "THREAD(*)"});
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.thread, 0u);
  EXPECT_EQ(set.state, kTraceTaken);
  EXPECT_TRUE(set.has_image);
  std::vector<std::string> dts;
  for (const dts_entry& entry : set.dts) dts.push_back(dts_text(entry, {worker}));
  EXPECT_THAT(dts, ElementsAre("1:1:main", "1:0:all"));
  const std::vector<std::string> stops = trace_stops({worker});
  ASSERT_GE(stops.size(), 7u) << ::testing::PrintToString(stops);
  EXPECT_THAT(std::vector<std::string>(stops.begin(), stops.begin() + 6),
              ElementsAre("event 11 at 1 A 1 -> 1:0:main=1 1:0:T1=1", "at 1 A 1 -> 1:1:main=1 1:1:T1=1",
                          "event 11 at 1 A 2 -> 1:0:main=2 1:0:T1=2", "at 1 A 2 -> 1:1:main=2 1:1:T1=2",
                          "event 11 at 1 A 3 -> 1:0:main=3 1:0:T1=3", "at 1 A 3 -> 1:1:main=3 1:1:T1=3"));
  // The second worker may make its first pass before the first one's end
  // is reported (that stop then carries its change too); either way it
  // reports each of its values once as changed, and each end leaves its
  // worker's record nothing to examine.
  std::string second_changes, ends;
  for (size_t n = 6; n < stops.size(); ++n) {
    for (const std::string value : {"1", "2", "3"})
      if (stops[n].find(" 1:0:T2=" + value) != std::string::npos) second_changes += value;
    if (stops[n].rfind("event 15 ->", 0) == 0) ends += stops[n].substr(stops[n].find(" 1:2:T"), 9);
  }
  EXPECT_EQ(second_changes, "123") << ::testing::PrintToString(stops);
  EXPECT_EQ(ends, " 1:2:T1=- 1:2:T2=-") << ::testing::PrintToString(stops);
}

TEST_F(DataTracesTest, AnotherThreadNamedAndTheIdsAndDeletions) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint32_t worker = selected();
  const data_trace_answer all = dtr("PASSNO", {"IN(PASSES)", "THREAD(*)"});
  ASSERT_EQ(all.result, 0);
  ASSERT_EQ(all.dts.size(), 2u);
  const uint32_t main_thread = all.dts[0].thread;
  ASSERT_NE(main_thread, worker);

  // Another thread named: its record is set, the selected thread's state
  // says it is another's, and no image is handed out.
  const data_trace_answer other = dtr("PASSNO", {"IN(PASSES)", "THREAD(" + std::to_string(main_thread) + ")"});
  ASSERT_EQ(other.result, 0) << ::testing::PrintToString(other.messages);
  EXPECT_EQ(other.id, 2);
  EXPECT_EQ(other.thread, main_thread);
  EXPECT_EQ(other.state, kCheckOtherThread);
  EXPECT_FALSE(other.has_image);
  EXPECT_EQ(other.program, "PASSES");
  ASSERT_EQ(other.dts.size(), 1u);
  EXPECT_EQ(dts_text(other.dts[0], {worker}), "2:1:main");

  // An operand the analysis refuses takes no ID.
  EXPECT_EQ(dtr("NOSUCH", {"IN(PASSES)"}).result, 1);
  EXPECT_EQ(ses_traces().last_id, 2);
  // The counter runs round past 0 and the IDs still held.
  ses_traces().last_id = UINT16_MAX;
  const data_trace_answer wrapped = dtr("PASSNO", {"IN(PASSES)"});
  ASSERT_EQ(wrapped.result, 0);
  EXPECT_EQ(wrapped.id, 3);

  EXPECT_EQ(ddtr("7"), std::make_pair(int16_t{1}, std::vector<message>{{3889, {}}}));
  EXPECT_EQ(ddtr("1").first, 0);
  EXPECT_EQ(ddtr("1"), std::make_pair(int16_t{1}, std::vector<message>{{3889, {}}}));
  EXPECT_EQ(ddtr("2").first, 0);
  // Only trace 3 is left, on the selected worker.
  const std::vector<std::string> stops = trace_stops({worker});
  ASSERT_GE(stops.size(), 2u);
  EXPECT_EQ(stops[0], "event 11 at 1 A 1 -> 3:0:T1=1");
}

// Before the library loads: the ID, the program named as the operand
// qualifies it, no image, state 3 and the other threads' states; set up at
// the load for the one thread there and reported at the load's stop.
TEST_F(DataTracesTest, TracesWaitForTheLibraryToLoad) {
  const data_trace_answer all = dtr("PASSNO", {"IN(PASSES)", "THREAD(*)"}, 2);
  ASSERT_EQ(all.result, 0) << ::testing::PrintToString(all.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(all.id, 1);
  EXPECT_EQ(all.thread, 0u);
  EXPECT_EQ(all.program, "PASSES");
  EXPECT_EQ(all.kind, 0x1000);
  EXPECT_FALSE(all.has_image);
  EXPECT_EQ(all.state, kCheckNotEvaluated);
  ASSERT_EQ(all.dts.size(), 1u);
  EXPECT_EQ(dts_text(all.dts[0], {}), "1:3:all");
  const data_trace_answer one = dtr("PASSNO", {"IN(PASSES)"});
  ASSERT_EQ(one.result, 0);
  EXPECT_EQ(one.id, 2);
  EXPECT_EQ(one.state, kCheckNotEvaluated);
  EXPECT_EQ(ddtr("2").first, 0);
  EXPECT_EQ(ddtr("2"), std::make_pair(int16_t{1}, std::vector<message>{{3889, {}}}));
  // The waiting trace kept its format: bit 0 of 2 lists the item itself.
  ASSERT_NE(ses_pending().lists[0], nullptr);
  EXPECT_EQ(ses_pending().lists[0]->operands->value, 2);

  const std::vector<std::string> stops = trace_stops();
  ASSERT_GE(stops.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(stops.begin(), stops.begin() + 4),
              ElementsAre("event 9 at  -> 1:1:main=0", "event 14 at  -> 1:1:main=0",
                          "event 11 at 1 A 1 -> 1:0:main=1 1:0:T1=1", "at 1 A 1 -> 1:1:main=1 1:1:T1=1"));
  EXPECT_EQ(ses_traces().entries->flags, 0);
}

TEST_F(DataTracesTest, DeletingAllDropsTheWaitingTraces) {
  EXPECT_EQ(ddtr("*").first, 0);
  ASSERT_EQ(dtr("PASSNO", {"IN(PASSES)", "THREAD(*)"}).result, 0);
  EXPECT_EQ(ddtr("*").first, 0);
  EXPECT_EQ(ddtr("1"), std::make_pair(int16_t{1}, std::vector<message>{{3889, {}}}));
  EXPECT_EQ(ses_pending().lists[0], nullptr);
  // Set ones go too, with the hooks they registered.
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dtr("PASSNO", {"IN(PASSES)"}).result, 0);
  EXPECT_NE(ses_switches().check_hooks[kTraceCategory - 11], nullptr);
  EXPECT_EQ(ddtr("*").first, 0);
  EXPECT_EQ(ses_traces().entries, nullptr);
  EXPECT_EQ(ses_switches().check_hooks[kTraceCategory - 11], nullptr);
  EXPECT_THAT(trace_stops(), IsEmpty());
}

// The unit's life cycle as its module hook hears it: an unload drops the
// kept image (reported at the pass's end), the unit read again with the
// same information fetches it once more, and a unit whose information
// changed drops the traces it kept aside.
TEST_F(DataTracesTest, TheUnitsLifeCycleKeepsAsideFetchesAgainAndDrops) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint32_t worker = selected();
  ASSERT_EQ(dtr("PASSNO", {"IN(PASSES)"}).state, kTraceTaken);
  const auto reported = [&](uint16_t unit_code, uint16_t pass_end) {
    const EVT evt = unit_events(dtr_module_hook, unit_code, pass_end);
    std::vector<std::string> out;
    const auto* dte = static_cast<const DTE*>(evt.dtrace_fired);
    for (uint32_t n = 0; dte != nullptr && n < dte->count; ++n)
      out.push_back(std::to_string(dte->entries[n].state) + ":" + thread_name(dte->entries[n].thread, {worker}) +
                    "=" + pass_of(dte->entries[n].data, dte->entries[n].dat));
    return out;
  };
  EXPECT_THAT(reported(10, 11), ElementsAre("2:T1=-"));
  EXPECT_EQ(ses_traces().entries->records->flags & kRecordUnavailable, kRecordUnavailable);
  EXPECT_EQ(ses_traces().entries->records->image.dat, nullptr);
  EXPECT_THAT(reported(7, 9), ElementsAre("1:T1=0"));
  EXPECT_EQ(ses_traces().entries->records->flags & kRecordUnavailable, 0);
  EXPECT_NE(ses_traces().entries->records->image.dat, nullptr);
  EXPECT_THAT(reported(10, 11), ElementsAre("2:T1=-"));
  EXPECT_THAT(reported(8, 9), IsEmpty());
  EXPECT_EQ(ses_traces().entries, nullptr);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Fetched at every statement of a run that does not stop, a trace keeps
// no work memory: the running call's pool 0 does not grow.
TEST_F(DataTracesTest, FetchesWithinOneCallKeepNoWorkMemory) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dtr("PASSNO", {"IN(PASSES)"}).state, kTraceTaken);
  EXPECT_EQ(work_chunks_gained([] {
              DTE* dte = nullptr;
              return dtr_evaluate_all(nullptr, &dte);
            }),
            0);
  EXPECT_EQ(ses_traces().entries->records->state, kTraceTaken);
}

// The entries' trace: the format as the input, then the outputs under
// their labels in their order.
class DataTracesTraceTest : public DataTracesTest {
 protected:
  trace_library_beside library_{true, false};
};

TEST_F(DataTracesTraceTest, TheEntriesTraceTheirOutputs) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const data_trace_answer set = dtr("PASSNO", {"IN(PASSES)"}, 1);
  ASSERT_EQ(set.result, 0);
  EXPECT_EQ(ddtr("9").first, 1);
  const std::vector<std::string> input = from_line(library_.lines(), "LogFile 1");
  ASSERT_GE(input.size(), 3u);
  const std::vector<std::string> lines = from_line(from_line(library_.lines(), "CheckTime 14"), "CheckTime -1");
  ASSERT_GE(lines.size(), 15u);
  std::vector<std::string> labels;
  for (size_t n = 2; n < 15; ++n) labels.push_back(lines[n].substr(0, lines[n].find('=')));
  EXPECT_THAT(labels, ElementsAre("Logging 14 1 エラー情報(ERR構造体)", "Logging 14 1 サブコマンドID",
                                  "Logging 14 1 スレッドID", "Logging 14 1 プログラム名", "Logging 14 1 プログラム世代",
                                  "Logging 14 1 データ属性(DAT構造体)", "Logging 14 1 データ名情報(DNM構造体)",
                                  "Logging 14 1 宣言名情報(ONM構造体)", "Logging 14 1 データ領域",
                                  "Logging 14 1 データ状態", "Logging 14 1 DTRACE情報(DTS構造体)",
                                  "Logging 14 1 復帰値", "LogFile 2"));
  EXPECT_EQ(lines[11], "Logging 14 1 データ状態=1");
  EXPECT_EQ(lines[13], "Logging 14 1 復帰値=0");
  const std::vector<std::string> before = from_line(library_.lines(), "LogFile 1");
  EXPECT_THAT(before, ::testing::Contains("Logging 14 0 データ属性通知形式=1"));
  const std::vector<std::string> deletion = from_line(library_.lines(), "CheckTime 15");
  ASSERT_GE(deletion.size(), 5u);
  EXPECT_EQ(deletion[3], "Logging 15 1 エラー情報(ERR構造体)=(record)");
  EXPECT_EQ(deletion[4], "Logging 15 1 復帰値=1");
}

// A rerun with DATACHK(CANCEL) and DTRACE(KEEP) keeps the traces for the
// threads the new process starts; DTRACE(CANCEL) drops them.
TEST_F(DataTracesTest, ARerunKeepsTheTracesOrCancelsThem) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(dtr("PASSNO", {"IN(PASSES)", "THREAD(*)"}).result, 0);
  void* cid = nullptr;
  ASSERT_EQ(rerun_with({"DATACHK(CANCEL)", "DTRACE(KEEP)"}, &cid), 0);
  const std::vector<std::string> kept = trace_stops();
  EXPECT_THAT(kept, ::testing::Contains("event 11 at 1 A 2 -> 1:0:T1=2"));
  // The first worker's end may reach the engine only after the second
  // worker made its passes (the program's join returns before the system
  // reports the end): its record then sees the second worker's changes too.
  EXPECT_THAT(kept, ::testing::Contains(::testing::AllOf(::testing::StartsWith("event 11 at 2 A 3 ->"),
                                                         ::testing::HasSubstr(" 1:0:T2=3"))));
  ASSERT_EQ(rerun_with({"DTRACE(CANCEL)"}, &cid), 0);
  EXPECT_THAT(trace_stops(), IsEmpty());
  EXPECT_EQ(ses_traces().entries, nullptr);
  EXPECT_EQ(logged().size(), 2u * 2 * kPasses);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
