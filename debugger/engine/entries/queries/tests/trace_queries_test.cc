// DBQ_GDTE played by a front end on pointpasser after setting data traces
// with DTR: the state table row by row on the worker and the main thread
// for traces set (their records, with the item's image for the thread
// asked) and traces waiting for the library, and the refusals.
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/tests/trace_call.h"
#include "debugger/engine/checks/data_traces/trace_list.h"

namespace debugengine::testing {
namespace {

class TraceQueryTest : public PointPassesTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_passes_named(4, 1)); }

  uint16_t dtr(const std::vector<std::string>& keywords) {
    test_block block("DTR", "PASSNO", keywords);
    trace_call call;
    EXPECT_EQ(call.run(session_, block.block(), 0), 0) << ::testing::PrintToString(messages_of(call.err));
    return call.id;
  }
  uint16_t dchk(const std::string& condition) {
    test_block block("DCHK", condition, {"IN(PASSES)"});
    ERR* err = nullptr;
    uint16_t id = 0, state = 0;
    uint32_t thread = 0;
    DCS* dcs = nullptr;
    EXPECT_EQ(DBQ_DCHK(session_, block.block(), &err, &id, &thread, &state, &dcs), 0);
    return id;
  }
  // GDTE as "state thread program/kind level", then " = pass" with the
  // image (its name and value), or the result and messages.
  std::string gdte(uint16_t id, uint32_t thread) {
    ERR* err = nullptr;
    DTE* dte = nullptr;
    const int16_t result = DBQ_GDTE(session_, &err, id, thread, &dte);
    if (result != 0) return std::to_string(result) + " " + ::testing::PrintToString(messages_of(err));
    EXPECT_EQ(err, nullptr);
    if (dte == nullptr || dte->count != 1) return "bad DTE";
    const dte_entry& e = dte->entries[0];
    EXPECT_EQ(e.id, id);
    char kind[8];
    std::snprintf(kind, sizeof kind, "%X", e.program.kind);
    std::string out = std::to_string(e.state) + " " + thread_name(e.thread) + " " +
                      (e.program.first != nullptr ? e.program.first : "-") + "/" + kind + " " +
                      std::to_string(e.generation);
    if (e.dat == nullptr) {
      EXPECT_EQ(e.dnm, nullptr);
      EXPECT_EQ(e.data, nullptr);
      return out;
    }
    uint32_t value = 0;
    std::memcpy(&value, e.data, e.dat[1] < sizeof value ? e.dat[1] : sizeof value);
    const bool named = e.dnm != nullptr && e.dnm->count >= 1 && e.dnm->entries[0] != nullptr &&
                       std::strcmp(e.dnm->entries[0] + 1, "PASSNO") == 0;
    return out + " = " + std::to_string(value) + (named ? "" : " (no name)");
  }
  std::string thread_name(uint32_t thread) const {
    return thread == 0 ? "all" : thread == worker_ ? "worker" : thread == main_ ? "main" : std::to_string(thread);
  }

  uint32_t worker_ = 0, main_ = 0;
};

// Traces set: a one-thread trace on the worker and an all-thread trace.
// The record of the thread asked gives its state and image (PASSNO is 0
// before the first pass); another thread's trace is 0x4000 (0xC000 with
// debugging released there); an all-thread trace without a record for the
// thread asked is 2. A data check's ID is no trace's.
TEST_F(TraceQueryTest, StatesAndImagesOfTracesSet) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  worker_ = selected();
  const uint16_t one = dtr({"IN(PASSES)"});
  const uint16_t all = dtr({"IN(PASSES)", "THREAD(*)"});
  // Checks count their IDs apart: the third check's is no trace's.
  uint16_t check = 0;
  for (const char* condition : {"PASSNO > 1", "PASSNO > 2", "PASSNO > 3"}) check = dchk(condition);
  ASSERT_TRUE(check != one && check != all) << check;
  for (const dtr_entry* e = ses_traces().entries; e != nullptr; e = e->next)
    for (const dtr_record* r = e->records; e->id == all && r != nullptr; r = r->next)
      if (r->thread != worker_) main_ = r->thread;
  ASSERT_NE(main_, 0u);
  struct row {
    uint16_t id;
    uint32_t thread;
    std::string answer;
  } rows[] = {
      {one, worker_, "1 worker PASSES/1000 0 = 0"},
      {one, 0, "1 worker PASSES/1000 0 = 0"},  // 0: the selected thread
      {one, main_, "16384 worker PASSES/1000 0"},
      {one, 99, "16384 worker PASSES/1000 0"},
      {all, worker_, "1 worker PASSES/1000 0 = 0"},
      {all, main_, "1 main PASSES/1000 0 = 0"},
      {all, 99, "2 99 PASSES/1000 0"},
      {check, worker_, "1 { 53256 }"},
      {9, worker_, "1 { 53256 }"},
  };
  for (const row& r : rows) EXPECT_EQ(gdte(r.id, r.thread), r.answer) << r.id << " " << r.thread;
  ses_enter(session_);
  ASSERT_EQ(thr_set_hold(main_, 0), 1);
  EXPECT_EQ(gdte(one, main_), "49152 worker PASSES/1000 0");
  EXPECT_THAT(internal_errors(), ::testing::IsEmpty());
}

// Traces waiting for the library: the one covering the thread asked is not
// evaluated (3; 0x8000 once debugging is released there), another
// thread's is 0x4000; no image, the program as the qualifier names it.
TEST_F(TraceQueryTest, StatesOfWaitingTraces) {
  main_ = selected();
  const uint16_t all = dtr({"IN(PASSES)", "THREAD(*)"});
  const uint16_t one = dtr({"IN(PASSES)"});
  ASSERT_EQ(ses_traces().entries, nullptr) << "the traces wait for the library";
  EXPECT_EQ(gdte(all, 0), "3 main PASSES/1000 0");
  EXPECT_EQ(gdte(one, main_), "3 main PASSES/1000 0");
  EXPECT_EQ(gdte(all, 99), "3 99 PASSES/1000 0");
  EXPECT_EQ(gdte(one, 99), "16384 main PASSES/1000 0");
  EXPECT_EQ(gdte(5, 0), "1 { 53256 }");
  ses_enter(session_);
  ASSERT_EQ(thr_set_hold(main_, 0), 1);
  EXPECT_EQ(gdte(all, main_), "32768 main PASSES/1000 0");
  EXPECT_THAT(internal_errors(), ::testing::IsEmpty());
}

// Places missing, foreign handles, the front end's allocator refusing.
TEST_F(TraceQueryTest, HandlesPlacesAndTheCallersMemory) {
  const uint16_t all = dtr({"IN(PASSES)", "THREAD(*)"});
  ERR* err = kUntouched;
  DTE* dte = nullptr;
  EXPECT_EQ(DBQ_GDTE(session_, &err, all, 0, nullptr), -1);
  EXPECT_EQ(DBQ_GDTE(reinterpret_cast<dbq_session*>(&dte), &err, all, 0, &dte), 2);
  EXPECT_EQ(err, kUntouched);
  front_end::refuses = true;
  EXPECT_EQ(DBQ_GDTE(session_, &err, all, 0, &dte), -2);
  front_end::refuses = false;
}

}  // namespace
}  // namespace debugengine::testing
