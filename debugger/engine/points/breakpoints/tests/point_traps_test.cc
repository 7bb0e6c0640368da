// Breakpoints and count points in a running debuggee, through the
// entries, on pointpasser (tests/point_passes_fixture.h): stops and counts
// against the debuggee's own log of its passes, the trap read from the
// debuggee's memory as the system shows it, and points set for the library
// before it is loaded.
#include <string>
#include <vector>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/points/run_control/call_path.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/points/breakpoints/point_counts.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kPasses = 6;

// What a point command gave back.
struct point_answer {
  int16_t result = -100;
  uint16_t id = 0;
  std::vector<message> messages;
  std::vector<uint16_t> cid;
  BTU* btu = nullptr;
};

class PointTrapsTest : public PointPassesTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start_passes(kPasses, 2));
  }
  static std::vector<uint16_t> ids_of(const CID* cid) {
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; cid != nullptr && i < cid->count; ++i) ids.push_back(cid->ids[i]);
    return ids;
  }
  point_answer brk(const std::string& positional, const std::vector<std::string>& keywords) {
    test_block block("BRK", positional, keywords);
    point_answer answer;
    ERR* err = nullptr;
    CID* cid = nullptr;
    answer.result = DBQ_BRK(session_, block.block(), &err, &answer.id, &cid, &answer.btu);
    answer.messages = messages_of(err);
    answer.cid = ids_of(cid);
    return answer;
  }
  point_answer del(const std::string& positional, const std::vector<std::string>& keywords) {
    test_block block("DEL", positional, keywords);
    point_answer answer;
    ERR* err = nullptr;
    CID* cid = nullptr;
    answer.result = DBQ_DEL(session_, block.block(), &err, &cid, &answer.btu);
    answer.messages = messages_of(err);
    answer.cid = ids_of(cid);
    return answer;
  }
  point_answer count(const char* name, const std::string& positional, const std::vector<std::string>& keywords) {
    test_block block(name, positional, keywords);
    point_answer answer;
    ERR* err = nullptr;
    answer.result = (std::string(name) == "CNT" ? DBQ_CNT : DBQ_DCNT)(session_, block.block(), &err, &answer.btu);
    answer.messages = messages_of(err);
    return answer;
  }
  // Runs to the next breakpoint stop: the pass the debuggee makes there,
  // or the type of the event that came instead.
  std::string to_next_break() {
    for (int i = 0; i < 20; ++i) {
      const reported_stop stop = run();
      if (stop.result != 0) return "result " + std::to_string(stop.result);
      if (stop.evt.type == kEvtPoint && (stop.evt.flags & 0x80) != 0) return making();
      if (stop.evt.type == kEvtProcessEnded) return "ended";
    }
    return "no stop";
  }
};

// The trap stands in the debuggee's code while the breakpoint is set, in
// effect or not, and the code is as it was once it is deleted.
TEST_F(PointTrapsTest, TheTrapStandsInTheCodeUntilTheBreakpointIsDeleted) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint64_t pass_a = library_address(kPassAStatement);
  const uint8_t original = code_byte(pass_a);
  EXPECT_EQ(original, 0x90);  // nop
  const point_answer set = brk("10", {"IN(PASSES)"});
  ASSERT_EQ(set.result, 0);
  EXPECT_THAT(set.messages, IsEmpty());
  EXPECT_EQ(set.id, 1);
  EXPECT_EQ(code_byte(pass_a), 0xCC);

  const point_answer no_effect = del("10", {"IN(PASSES)", "NOEFFECT"});
  ASSERT_EQ(no_effect.result, 0);
  ASSERT_NE(no_effect.btu, nullptr);
  EXPECT_EQ(no_effect.btu->count, 1);
  EXPECT_EQ(no_effect.btu->entries[0].flags, 0x80);
  EXPECT_THAT(no_effect.cid, IsEmpty());
  EXPECT_EQ(code_byte(pass_a), 0xCC);
  // Out of effect: the debuggee passes it without a stop.
  EXPECT_EQ(to_next_break(), "ended");
  EXPECT_EQ(logged().size(), 2u * 2 * kPasses);
}

TEST_F(PointTrapsTest, DeletingTheBreakpointRestoresTheCode) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const uint64_t pass_a = library_address(kPassAStatement);
  ASSERT_EQ(brk("10", {"IN(PASSES)"}).id, 1);
  const point_answer removed = del("10", {"IN(PASSES)"});
  ASSERT_EQ(removed.result, 0);
  EXPECT_THAT(removed.cid, ElementsAre(1));
  EXPECT_EQ(code_byte(pass_a), 0x90);
  EXPECT_EQ(to_next_break(), "ended");
  EXPECT_EQ(logged().size(), 2u * 2 * kPasses);
}

// The counts of the threads on the count point at statement 20.
std::vector<uint32_t> counts_at_20(dbq_session* session) {
  std::vector<uint32_t> counts;
  ses_enter(session);
  for (const load_module* module = ses_modules().first; module != nullptr; module = module->next) {
    auto* root = static_cast<prg_node*>(module->first_unit);
    if (root == nullptr) continue;
    prg_node* passes = prg_walk_next(root, nullptr);
    for (const point_record* record = pnt_list(kCountPoints, passes); record != nullptr; record = record->next)
      for (const hit_counter* counter = record->counters; counter != nullptr; counter = counter->next)
        counts.push_back(counter->count);
  }
  return counts;
}

// Set before the library is loaded: each point waits for PASSES, is set
// when the library's unit is read, and the one that finds nothing is
// reported in the load's stop record. Then CYCLE(3) stops on every third
// pass of each thread apart, as the debuggee's log tells, and the count
// point counts every pass of a thread until the thread ends.
TEST_F(PointTrapsTest, PointsSetBeforeTheLibraryLoadsStopAndCountByThePassesLogged) {
  const point_answer cycle = brk("10", {"IN(PASSES)", "CYCLE(3)"});
  EXPECT_EQ(cycle.result, 0);
  EXPECT_EQ(cycle.id, 1);
  EXPECT_THAT(cycle.messages, ElementsAre(message{4090, {}}));
  EXPECT_EQ(cycle.btu, nullptr);
  EXPECT_THAT(cycle.cid, IsEmpty());
  const point_answer none = brk("STMT(CALL)", {"PROC(PASSES)"});
  EXPECT_EQ(none.id, 2);
  EXPECT_THAT(none.messages, ElementsAre(message{4090, {}}));
  const point_answer counting = count("CNT", "20", {"IN(PASSES)"});
  EXPECT_EQ(counting.result, 0);
  EXPECT_THAT(counting.messages, ElementsAre(message{4057, {}}));
  EXPECT_EQ(ses_points().breakpoints_deferred, 0) << "no maximum: nothing counted";

  // The library's load is the first stop.
  const reported_stop loaded = run();
  ASSERT_EQ(loaded.result, 0);
  ASSERT_EQ(loaded.evt.type, kEvtModulesLoaded);
  // The operand that found nothing: its ID in the LER at offset 8 with
  // 4088, and in the CID, since it names no breakpoint.
  const auto* errors = static_cast<const LER*>(loaded.evt.breakpoints);
  ASSERT_NE(errors, nullptr);
  ASSERT_EQ(errors->count, 1);
  EXPECT_EQ(errors->entries[0].id, 2);
  EXPECT_THAT(messages_of(errors->entries[0].err), ElementsAre(message{4088, {}}));
  EXPECT_THAT(ids_of(static_cast<const CID*>(loaded.evt.invalid_ids)), ElementsAre(2));
  EXPECT_EQ(loaded.evt.count_points, nullptr);
  EXPECT_EQ(code_byte(library_address(kPassAStatement)), 0xCC);
  EXPECT_EQ(code_byte(library_address(kPassBStatement)), 0xCC);

  EXPECT_EQ(to_next_break(), "1 A 3");
  EXPECT_EQ(to_next_break(), "1 A 6");
  EXPECT_THAT(counts_at_20(session_), ElementsAre(5u));  // B's passes 1 to 5
  EXPECT_EQ(to_next_break(), "2 A 3");
  // Thread 1 has ended: its counter went with it.
  EXPECT_THAT(counts_at_20(session_), ElementsAre(2u));
  // CLEAR zeroes the selected thread's count and keeps the point.
  const point_answer cleared = count("DCNT", "20", {"IN(PASSES)", "CLEAR"});
  ASSERT_NE(cleared.btu, nullptr);
  EXPECT_EQ(cleared.btu->entries[0].value, 0u);
  EXPECT_THAT(counts_at_20(session_), ElementsAre(0u));
  EXPECT_EQ(to_next_break(), "2 A 6");
  EXPECT_THAT(counts_at_20(session_), ElementsAre(3u));
  EXPECT_EQ(to_next_break(), "ended");
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A rerun keeps the breakpoints: the new process stops at them from its
// first pass; with BREAK(CANCEL) they go and their IDs come back.
TEST_F(PointTrapsTest, ARerunPlantsTheBreakpointsAgainOrCancelsThem) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(brk("10", {"IN(PASSES)"}).id, 1);
  const auto rerun_keeping = [&](const std::vector<std::string>& keywords, std::vector<uint16_t>* ids) {
    void* cid = nullptr;
    const int16_t result = rerun_with(keywords, &cid);
    *ids = ids_of(static_cast<const CID*>(cid));
    return result;
  };
  std::vector<uint16_t> lost;
  ASSERT_EQ(rerun_keeping({}, &lost), 0);
  EXPECT_THAT(lost, IsEmpty());
  EXPECT_EQ(to_next_break(), "1 A 1");
  ASSERT_EQ(rerun_keeping({"BREAK(CANCEL)"}, &lost), 0);
  EXPECT_THAT(lost, ElementsAre(1));
  EXPECT_EQ(to_next_break(), "ended");
  EXPECT_EQ(logged().size(), 2u * 2 * kPasses);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The statement number the selected thread stands at, as DBQ_WHER gives
// it.
std::string where_stands(dbq_session* session) {
  subcmd_block block{"WHER", kBlockForm, 1, {{0, 0}}};
  ERR* err = nullptr;
  RPO rpo{};
  const int16_t result = DBQ_WHER(session, &block, &err, &rpo);
  if (result != 0) return "result " + std::to_string(result);
  return "statement " + std::to_string(rpo.statement.number);
}

// The secondary entry's statements are found like the primary entry's:
// a breakpoint on PASSB's entry statement stops there at every pass B,
// and a run to the next statement from statement 10 stops at it too.
TEST_F(PointTrapsTest, AStopOnTheSecondaryEntrysStatementIsReported) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const point_answer entry = brk("15", {"IN(PASSES)"});
  ASSERT_EQ(entry.result, 0) << ::testing::PrintToString(entry.messages);
  EXPECT_EQ(code_byte(library_address(kPassBStatement - 1)), 0xCC);
  EXPECT_EQ(to_next_break(), "1 B 1");
  EXPECT_EQ(where_stands(session_), "statement 15");
  ASSERT_EQ(del("15", {"IN(PASSES)"}).result, 0);

  ASSERT_EQ(brk("10", {"IN(PASSES)"}).result, 0);
  EXPECT_EQ(to_next_break(), "1 A 2");
  EXPECT_EQ(where_stands(session_), "statement 10");
  const reported_stop next = run(true);
  ASSERT_EQ(next.result, 0) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(next.evt.type, kEvtPoint);
  EXPECT_NE(next.evt.flags & 0x10, 0) << "the run target is reached";
  ASSERT_NE(next.rpo, nullptr);
  EXPECT_EQ(next.rpo->statement.number, 15u);
  EXPECT_EQ(where_stands(session_), "statement 15");
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// DBQ_CALS as "[kind stmt N gen G]" entries, innermost first.
std::string call_path(dbq_session* session) {
  subcmd_block block{"CALS", kBlockForm, 1, {{0, 0}}};
  ERR* err = nullptr;
  CLS* cls = nullptr;
  const int16_t result = DBQ_CALS(session, &block, &err, nullptr, &cls);
  if (result != 0) return "result " + std::to_string(result);
  std::string path;
  for (uint16_t n = 0; cls != nullptr && n < cls->count; ++n) {
    const CLS_ENTRY& e = cls->entries[n];
    path += (path.empty() ? "[" : " [") + std::to_string(e.kind) + " stmt " + std::to_string(e.statement.number);
    if (e.generation != 0) path += " gen " + std::to_string(e.generation);
    path += "]";
  }
  return path;
}

// PASSES entered from C code, by its primary entry and by PASSB: each stop
// has one activation, entered by the entry that was called, and the thread
// stands in its generation 1.
TEST_F(PointTrapsTest, TheCallPathHoldsEachActivationOnceWithTheEntryCalled) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  ASSERT_EQ(brk("10", {"IN(PASSES)"}).result, 0);
  ASSERT_EQ(brk("20", {"IN(PASSES)"}).result, 0);
  for (const char* pass : {"1 A 1", "1 B 1", "1 A 2", "1 B 2"}) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(to_next_break(), pass);
    const bool b = pass[2] == 'B';
    EXPECT_EQ(call_path(session_), b ? "[2 stmt 20] [1 stmt 15]" : "[2 stmt 10] [1 stmt 5]");
    subcmd_block block{"WHER", kBlockForm, 1, {{0, 0}}};
    ERR* err = nullptr;
    RPO rpo{};
    ASSERT_EQ(DBQ_WHER(session_, &block, &err, &rpo), 0);
    EXPECT_EQ(rpo.generation, 1u);
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// DEL * deletes the breakpoints, the waiting ones too, and leaves a count
// point set before the library loaded counting.
TEST_F(PointTrapsTest, DeletingEveryBreakpointLeavesACountPointThatWaitedForTheLibrary) {
  ASSERT_EQ(count("CNT", "20", {"IN(PASSES)"}).result, 0);
  ASSERT_EQ(brk("10", {"IN(PASSES)"}).result, 0);
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  const point_answer removed = del("*", {});
  EXPECT_EQ(removed.result, 0) << ::testing::PrintToString(removed.messages);
  EXPECT_EQ(to_next_break(), "ended");
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
