// Data traces on the data references debuggee (tests/display_fixture.h):
// the image DBQ_DTR gives against DBQ_LIST's, and each later fetch against
// the kept image as the debuggee's bytes are changed under it: one byte,
// nothing, a length, a group set in format 2 and fetched in format 0, and
// an item that cannot be fetched. Then data checks on the same items: the
// states of conditions that cannot be evaluated, other threads named, and
// the records of threads that start under checks and traces of all
// threads.
#include <cstdlib>
#include <string>
#include <vector>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/tests/trace_call.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct set_trace {
  int16_t result = -9;
  uint16_t id = 0, state = 0xFFFF;
  std::vector<message> messages;
  std::vector<uint32_t> dat;
  std::vector<std::string> names;
  std::string data;
  bool has_dts = true;
};

// One DTE entry: its state, the number of DNM entries, the value bytes and
// the thread.
struct changed {
  uint16_t id, state;
  size_t names;
  std::string data;
  uint32_t thread = 1;
  bool operator==(const changed&) const = default;
};
void PrintTo(const changed& c, std::ostream* out) {
  *out << c.id << ":" << c.state << " names " << c.names << " data '" << c.data << "' thread " << c.thread;
}

// What DBQ_DCHK gave; its DCS and a DCE as "id:state:thread".
struct set_check {
  int16_t result = -9;
  uint16_t id = 0, state = 0xFFFF;
  uint32_t thread = 0xFFFFFFFF;
  std::vector<std::string> dcs;
  std::vector<message> messages;
};
std::vector<std::string> check_texts(const DCS* list) {
  std::vector<std::string> out;
  for (uint32_t n = 0; list != nullptr && n < list->count; ++n)
    out.push_back(std::to_string(list->entries[n].id) + ":" + std::to_string(list->entries[n].state) + ":" +
                  std::to_string(list->entries[n].thread));
  return out;
}

class DataTraceImagesTest : public DisplayTest {
 protected:
  set_trace dtr(const std::string& operand, uint16_t format, std::vector<std::string> keywords = {"IN(INNER)"}) {
    test_block block("DTR", operand, keywords);
    set_trace out;
    trace_call call;
    call.id = out.id;
    call.state = out.state;
    out.result = call.run(session_, block.block(), format);
    out.id = call.id;
    out.state = call.state;
    out.messages = messages_of(call.err);
    const uint32_t* dat = call.dat;
    const caller_name_list* dnm = call.dnm;
    if (dat != nullptr) out.dat.assign(dat, dat + dat[0] / 4);
    for (uint16_t n = 0; dnm != nullptr && n < dnm->count; ++n) out.names.push_back(name_text(dnm->entries[n], n == 0));
    if (call.data != nullptr && dat != nullptr) out.data.assign(static_cast<const char*>(call.data), dat[1]);
    out.has_dts = call.dts != nullptr;
    return out;
  }
  // Every check evaluated again, as at a statement point: the DCE.
  std::vector<std::string> evaluate_checks() {
    std::vector<std::string> out;
    EXPECT_EQ(call([&] {
                DCE* dce = nullptr;
                ASSERT_EQ(dchk_evaluate_all(nullptr, &dce), 1);
                out = check_texts(dce);
              }),
              0);
    return out;
  }
  // Every trace fetched again, as at a statement point.
  std::vector<changed> evaluate() {
    std::vector<changed> out;
    EXPECT_EQ(call([&] {
                DTE* dte = nullptr;
                ASSERT_EQ(dtr_evaluate_all(nullptr, &dte), 1);
                for (uint32_t n = 0; dte != nullptr && n < dte->count; ++n) {
                  const dte_entry& entry = dte->entries[n];
                  out.push_back({entry.id, entry.state, entry.dnm != nullptr ? entry.dnm->count : size_t{0},
                                 entry.data != nullptr && entry.dat != nullptr
                                     ? std::string(static_cast<const char*>(entry.data), entry.dat[1])
                                     : std::string("(none)"),
                                 entry.thread});
                }
              }),
              0);
    return out;
  }
  set_check dchk(const std::string& condition, std::vector<std::string> keywords = {"IN(INNER)"}) {
    test_block block("DCHK", condition, keywords);
    set_check out;
    ERR* err = nullptr;
    DCS* dcs = nullptr;
    out.result = DBQ_DCHK(session_, block.block(), &err, &out.id, &out.thread, &out.state, &dcs);
    out.dcs = check_texts(dcs);
    out.messages = messages_of(err);
    return out;
  }
  // Thread `thread` of the debuggee's process in the thread table beside
  // thread 1.
  thr_entry& add_thread(uint32_t thread) {
    thr_node* node = nullptr;
    call([&] {
      node = thr_new_node(3, thread, started_.process_id);
      thr_classify(&node->entry);
      thr_insert(ses_run().threads, node);
    });
    return node->entry;
  }
  // `set` (DTR or DCHK) run with ever more chunks of memory until it
  // succeeds: each call answers -3 or 0, keeps nothing (`kept`) when it
  // fails, gives its work pools back, and takes the ID after the one
  // before, an ID used up by a failure included.
  template <typename Set, typename Kept>
  void expect_shortages_use_up_ids(Set&& set, Kept&& kept) {
    static int chunks_left;
    auto failing = [](size_t size) -> void* { return chunks_left-- > 0 ? std::calloc(1, size) : nullptr; };
    uint16_t last_id = 0;
    bool done = false, used_up = false;
    for (int room = 0; room < 80 && !done; ++room) {
      SCOPED_TRACE(room);
      chunks_left = room;
      set_chunk_source(failing);
      const auto out = set();
      set_chunk_source(nullptr);
      ASSERT_TRUE(out.result == 0 || out.result == -3)
          << out.result << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
      if (out.id != 0) {
        EXPECT_EQ(out.id, last_id + 1);
        last_id = out.id;
        used_up = used_up || out.result == -3;
      }
      done = out.result == 0;
      if (!done) {
        EXPECT_FALSE(kept());
      }
      expect_work_pools_empty();
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(used_up);
    EXPECT_TRUE(kept());
  }
  void TearDown() override {
    call([] {
      dtr_delete_all();
      parsed_cmd all{};
      dchk_delete(&all);
    });
    DisplayTest::TearDown();
  }
  static void dtr_delete_all() {
    parsed_cmd all{};
    dtr_delete(&all);
  }
};

// The image given at the setting is DBQ_LIST's; a fetch that finds the
// same bytes reports nothing, one changed byte reports state 0 with the
// new value, and the next fetch of that value state 1 and nothing.
TEST_F(DataTraceImagesTest, OneChangedByteIsReportedOnceWithTheNewValue) {
  poke(84, "ABCDEF");
  const listed listed_now = list("VARLEN6", 0);
  const set_trace set = dtr("VARLEN6", 0);
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.state, kTraceTaken);
  EXPECT_EQ(set.data, "ABCDEF");
  EXPECT_EQ(set.dat.size(), listed_now.dat.size());
  EXPECT_THAT(set.names, ElementsAre("|VARLEN6|||||"));
  EXPECT_FALSE(set.has_dts);
  EXPECT_THAT(evaluate(), IsEmpty());
  EXPECT_EQ(ses_traces().entries->records->state, kTraceTaken);
  poke(86, "x");
  EXPECT_THAT(evaluate(), ElementsAre(changed{1, kTraceChanged, 1, "ABxDEF"}));
  EXPECT_THAT(evaluate(), IsEmpty());
  EXPECT_EQ(ses_traces().entries->records->state, kTraceTaken);
  // A shorter value whose bytes all agree with the kept ones' is a change.
  poke(16, stored_integer(5, 4));
  EXPECT_THAT(evaluate(), ElementsAre(changed{1, kTraceChanged, 1, "ABxDE"}));
  poke(16, stored_integer(6, 4));
  EXPECT_THAT(evaluate(), ElementsAre(changed{1, kTraceChanged, 1, "ABxDEF"}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Format 2 lists the group as one item at the setting; the fetches after
// it use the kept bit 0 and list every member.
TEST_F(DataTraceImagesTest, AGroupSetInFormatTwoIsFetchedWithItsMembers) {
  const set_trace set = dtr("GRP", 2);
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_THAT(set.names, ElementsAre("|GRP|||||"));
  EXPECT_EQ(set.dat.size(), 9u);
  EXPECT_EQ(ses_traces().entries->flags, 0);
  EXPECT_THAT(evaluate(), IsEmpty());
  const std::string before = memory(64, 1);
  poke(64, before == "Q" ? "R" : "Q");
  const std::vector<changed> after = evaluate();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].state, kTraceChanged);
  EXPECT_EQ(after[0].names, 10u);
  EXPECT_EQ(after[0].data, memory(48, 48));
  // Format 1 is kept as bit 0: the member list stays folded.
  ASSERT_EQ(dtr("GRP", 1).result, 0);
  EXPECT_EQ(ses_traces().entries->flags, 1);
}

// An item that cannot be fetched is no error: the evaluation's message
// number becomes the state, at the setting and at each fetch.
TEST_F(DataTraceImagesTest, AnItemThatCannotBeFetchedTakesItsMessagesState) {
  const set_trace set = dtr("BASEDNULL", 0);
  EXPECT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.state, 12);
  EXPECT_TRUE(set.dat.empty());
  EXPECT_THAT(set.messages, IsEmpty());
  EXPECT_THAT(evaluate(), IsEmpty());
  EXPECT_EQ(ses_traces().entries->records->state, 12);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A memory shortage anywhere answers -3 and keeps no trace; an ID handed
// out before it is used up, so the next setting gets the next one.
TEST_F(DataTraceImagesTest, AMemoryShortageAnswersMinusThreeAndUsesUpItsId) {
  expect_shortages_use_up_ids([&] { return dtr("GRP", 0); }, [&] { return ses_traces().entries != nullptr; });
}

// The data checks on the same debuggee.
using DataCheckStatesTest = DataTraceImagesTest;

// A condition that cannot be evaluated is no error for DCHK: the message
// DBQ_IF refuses it with becomes the check's state, at the setting and at
// each evaluation; the state changes when the condition can be evaluated
// again, and back.
TEST_F(DataCheckStatesTest, AConditionThatCannotBeEvaluatedGivesItsMessagesState) {
  struct row {
    std::string condition;
    uint16_t refusal;  // DBQ_IF's message
    uint16_t state;
  } rows[] = {
      {"FRAMED > 1", 4356, 2},          // no invocation of INNER on the thread
      {"OREF1 = NULL", 4393, 6},
      {"TABC(SUB2 + 8) = 1", 4368, 10},  // past the 3 elements CNT3 gives
      {"TEXT10(SUB2 + 9:1) = 'A'", 4363, 11},
      {"BASEDNULL = 1", 4369, 12},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.condition);
    const tested refused = test_if(r.condition);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_EQ(refused.messages[0].number, r.refusal);
    const set_check set = dchk(r.condition);
    EXPECT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
    EXPECT_EQ(set.state, r.state);
    EXPECT_THAT(set.messages, IsEmpty());
    EXPECT_THAT(evaluate_checks(), IsEmpty());
    EXPECT_EQ(ses_checks().entries->records->state, r.state);
  }
  // TABC depends on CNT3 (3): with 10 its tenth element is there.
  poke(8, stored_integer(10, 4));
  EXPECT_THAT(evaluate_checks(), ElementsAre("3:1:1"));
  poke(8, stored_integer(3, 4));
  EXPECT_THAT(evaluate_checks(), ElementsAre("3:10:1"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Another thread named: its record is made (DCS, DTS) and the selected
// thread's state is 0x4000, or 0xC000 once debugging no longer takes
// effect on the selected thread.
TEST_F(DataCheckStatesTest, AnotherThreadNamedGivesTheSelectedThreadsState) {
  add_thread(2);
  const set_check check = dchk("CNT3 = 3", {"IN(INNER)", "THREAD(2)"});
  ASSERT_EQ(check.result, 0) << ::testing::PrintToString(check.messages);
  EXPECT_EQ(check.thread, 2u);
  EXPECT_EQ(check.state, kCheckOtherThread);
  EXPECT_THAT(check.dcs, ElementsAre("1:0:2"));
  call([] { ASSERT_EQ(thr_set_hold(1, 0), 1); });
  const set_check off = dchk("CNT3 = 3", {"IN(INNER)", "THREAD(2)"});
  ASSERT_EQ(off.result, 0) << ::testing::PrintToString(off.messages);
  EXPECT_EQ(off.state, kCheckOtherNoEffect);
  EXPECT_THAT(off.dcs, ElementsAre("2:0:2"));
  const set_trace trace = dtr("CNT3", 0, {"IN(INNER)", "THREAD(2)"});
  ASSERT_EQ(trace.result, 0) << ::testing::PrintToString(trace.messages);
  EXPECT_EQ(trace.state, kCheckOtherNoEffect);
  EXPECT_TRUE(trace.dat.empty());
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A thread that starts under a check of all threads gets its record
// before all records are evaluated, in the state its attributes give:
// out of EFFECT 0x8000 and inside a thread event 2, which the evaluation
// keeps (nothing reported); an ordinary thread's record starts as failing
// and is reported as the condition holds there. Its end drops its record.
TEST_F(DataCheckStatesTest, AThreadStartingUnderACheckOfAllThreadsGetsItsRecord) {
  const set_check set = dchk("CNT3 = 3", {"IN(INNER)", "THREAD(*)"});
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.state, kCheckHolds);
  EXPECT_THAT(set.dcs, ElementsAre("1:2:0"));
  struct start {
    uint32_t thread;
    uint16_t released, set;  // flags taken off and put on
    uint16_t state;
    std::vector<std::string> reported;
  } starts[] = {
      {2, kThreadHold, kThreadReleased, kCheckNoEffect, {}},
      {3, kThreadLive, kThreadEnded, kCheckNotExaminable, {}},
      {4, 0, 0, kCheckHolds, {"1:0:4"}},
  };
  for (const start& s : starts) {
    SCOPED_TRACE(s.thread);
    thr_entry& entry = add_thread(s.thread);
    entry.flags = static_cast<uint16_t>((entry.flags & ~s.released) | s.set);
    EVT evt{};
    ses_run().evt = &evt;
    call([&] { dchk_report_hook(3, s.thread); });
    ses_run().evt = nullptr;
    EXPECT_EQ(check_texts(static_cast<const DCE*>(evt.datachk_fired)), s.reported);
    const dchk_record* record = ses_checks().entries->records;
    while (record != nullptr && record->thread != s.thread) record = record->next;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, s.state);
  }
  call([] { dchk_report_hook(5, 3); });
  std::vector<uint32_t> threads;
  for (const dchk_record* r = ses_checks().entries->records; r != nullptr; r = r->next) threads.push_back(r->thread);
  EXPECT_THAT(threads, ElementsAre(1u, 2u, 4u));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A thread that starts under a trace of all threads gets a record without
// image (state 3); its first fetch takes the image quietly, and a change
// after it is reported on both threads.
TEST_F(DataTraceImagesTest, AThreadStartingUnderATraceOfAllThreadsTakesItsFirstImageQuietly) {
  const set_trace set = dtr("CNT3", 0, {"IN(INNER)", "THREAD(*)"});
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  add_thread(2);
  EVT evt{};
  ses_run().evt = &evt;
  call([] { dtr_report_hook(3, 2); });
  ses_run().evt = nullptr;
  EXPECT_EQ(evt.dtrace_fired, nullptr);
  const dtr_record* started = ses_traces().entries->records->next;
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->thread, 2u);
  EXPECT_EQ(started->state, kTraceTaken);
  EXPECT_NE(started->image.dat, nullptr);
  EXPECT_THAT(evaluate(), IsEmpty());
  poke(8, stored_integer(4, 4));
  const std::vector<changed> after = evaluate();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].thread, 1u);
  EXPECT_EQ(after[1].thread, 2u);
  EXPECT_EQ(after[1].state, kTraceChanged);
  EXPECT_EQ(after[1].data, after[0].data);
  poke(8, stored_integer(3, 4));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The check ID is used up by a DCHK that ends with -3 on a memory
// shortage: the next call gets the next ID, and no check is kept.
TEST_F(DataCheckStatesTest, ACheckSetInAMemoryShortageUsesUpItsId) {
  expect_shortages_use_up_ids([&] { return dchk("CNT3 = 3"); }, [&] { return ses_checks().entries != nullptr; });
}

}  // namespace
}  // namespace debugengine::testing
