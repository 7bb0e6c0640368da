// DBQ_GDCE and DBQ_GDOP played by a front end on pointpasser after setting
// data checks with DCHK: the state table row by row on the main thread and
// a worker for checks set (their records) and checks waiting for the
// library, the operands given back, and the refusals.
#include <string>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/parsed_operands.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/checks/data_checks/check_list.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class CheckQueryTest : public PointPassesTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_passes_named(4, 1)); }

  // DCHK of the condition: its ID (0 when refused).
  uint16_t dchk(const std::string& condition, const std::vector<std::string>& keywords) {
    test_block block("DCHK", condition, keywords);
    ERR* err = nullptr;
    uint16_t id = 0, state = 0;
    uint32_t thread = 0;
    DCS* dcs = nullptr;
    EXPECT_EQ(DBQ_DCHK(session_, block.block(), &err, &id, &thread, &state, &dcs), 0)
        << ::testing::PrintToString(messages_of(err));
    return id;
  }
  // GDCE as "state thread" (the thread by name), or the messages.
  std::string gdce(uint16_t id, uint32_t thread) {
    ERR* err = nullptr;
    DCE* dce = nullptr;
    const int16_t result = DBQ_GDCE(session_, &err, id, thread, &dce);
    if (result != 0) return std::to_string(result) + " " + ::testing::PrintToString(messages_of(err));
    EXPECT_EQ(err, nullptr);
    if (dce == nullptr || dce->count != 1) return "bad DCE";
    EXPECT_EQ(dce->entries[0].id, id);
    return std::to_string(dce->entries[0].state) + " " + thread_name(dce->entries[0].thread);
  }
  // GDOP as "text program/second kind level thread", or the messages.
  std::string gdop(uint32_t kind, uint32_t id) {
    ERR* err = nullptr;
    char* text = nullptr;
    program_name_record* program = nullptr;
    uint32_t level = 9, thread = 9;
    const int16_t result = DBQ_GDOP(session_, &err, kind, id, &text, &program, &level, &thread);
    if (result != 0) return std::to_string(result) + " " + ::testing::PrintToString(messages_of(err));
    std::string out = std::string(text == nullptr ? "(null)" : text) + " " + program->first;
    if (program->second != nullptr) out += std::string("/") + program->second;
    char kind_text[8];
    std::snprintf(kind_text, sizeof kind_text, "%X", program->kind);
    return out + " " + kind_text + " " + std::to_string(level) + " " + thread_name(thread);
  }
  std::string thread_name(uint32_t thread) const {
    return thread == 0 ? "all" : thread == worker_ ? "worker" : thread == main_ ? "main" : std::to_string(thread);
  }
  uint32_t selected() {
    ses_enter(session_);
    return thr_selected();
  }

  uint32_t worker_ = 0, main_ = 0;
};

// Checks set: a one-thread check on the worker and an all-thread check.
// The worker's records give their states; the main thread sees the worker's
// check as another thread's (debugging is in effect on it: 0x4000); a
// thread without a record of the all-thread check is not examinable (2);
// with debugging released on the main thread, the worker's check is
// 0xC000 there.
TEST_F(CheckQueryTest, StatesOfChecksSet) {
  ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
  worker_ = selected();
  const uint16_t one = dchk("PASSNO > 3", {"IN(PASSES)"});
  const uint16_t all = dchk("PASSNO < 3", {"IN(PASSES)", "THREAD(*)"});
  for (const dchk_record* r = ses_checks().entries->records; r != nullptr; r = r->next)
    if (r->thread != worker_) main_ = r->thread;
  ASSERT_NE(main_, 0u);
  EXPECT_EQ(gdce(one, worker_), "1 worker");              // its record: PASSNO > 3 fails
  EXPECT_EQ(gdce(one, 0), "1 worker");                    // 0: the selected thread
  EXPECT_EQ(gdce(one, main_), "16384 worker");            // another thread's check
  EXPECT_EQ(gdce(all, worker_), "0 worker");              // the worker's record
  EXPECT_EQ(gdce(all, main_), "0 main");                  // the main thread's record
  EXPECT_EQ(gdce(all, 99), "2 99");                       // no record for it
  EXPECT_EQ(gdce(one, 99), "16384 worker");
  EXPECT_EQ(gdce(7, worker_), "1 { 53256 }");
  // Debugging no longer in effect on the main thread.
  ses_enter(session_);
  ASSERT_EQ(thr_set_hold(main_, 0), 1);
  EXPECT_EQ(gdce(one, main_), "49152 worker");
  // Operands of checks set name their program node.
  EXPECT_EQ(gdop(2, one), "PASSNO > 3 PASSES 1000 0 worker");
  EXPECT_EQ(gdop(2, all), "PASSNO < 3 PASSES 1000 0 all");
  EXPECT_THAT(internal_errors(), ::testing::IsEmpty());
}

// Checks waiting for the library: one covering every thread, one for the
// selected thread; the waiting check covering the asked thread is not
// evaluated (3; 0x8000 once debugging is released there), another
// thread's is 0x4000.
TEST_F(CheckQueryTest, StatesAndOperandsOfWaitingChecks) {
  main_ = selected();
  const uint16_t all = dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"});
  const uint16_t one = dchk("PASSNO < 5", {"IN(PASSES)"});
  EXPECT_EQ(gdce(all, 0), "3 main");
  EXPECT_EQ(gdce(one, main_), "3 main");
  EXPECT_EQ(gdce(all, 99), "3 99");
  EXPECT_EQ(gdce(one, 99), "16384 main");
  ses_enter(session_);
  ASSERT_EQ(thr_set_hold(main_, 0), 1);
  EXPECT_EQ(gdce(all, main_), "32768 main");  // covered, debugging not in effect
  EXPECT_EQ(gdce(one, 99), "16384 main");
  EXPECT_EQ(gdop(2, all), "PASSNO < 5 PASSES 1000 0 all");
  EXPECT_EQ(gdop(2, one), "PASSNO < 5 PASSES 1000 0 main");
  // A data check's ID is no data trace's; kinds other than 1 and 2.
  struct row {
    uint32_t kind, id;
    std::string answer;
  } rows[] = {{1, all, "1 { 53256 }"}, {2, 9, "1 { 53256 }"}, {0, all, "1 { 53261 }"}, {3, all, "1 { 53261 }"},
              {0x10002, all, "PASSNO < 5 PASSES 1000 0 all"}};  // the low 16 bits of the slot
  for (const row& r : rows) EXPECT_EQ(gdop(r.kind, r.id), r.answer) << r.kind << " " << r.id;
  EXPECT_THAT(internal_errors(), ::testing::IsEmpty());
}

// Data traces waiting for the library, parked as DTR will park them: one for
// the selected thread and one whose THREAD record covers every thread (as
// the trace layer keeps one; DTR's syntax names single threads) giving
// thread 0; a trace's ID is no data check's.
TEST_F(CheckQueryTest, TheOperandsOfWaitingTraces) {
  main_ = selected();
  const auto park = [&](uint16_t id, bool every_thread) {
    test_block block("DTR", "PASSNO", {"IN(PASSES)"});
    ERR* err = nullptr;
    const int16_t parked = run_in_entry_frame(session_, &err, [&]() -> int16_t {
      void* parsed = nullptr;
      if (opr_parse_subcommand(12, block.block(), 0, &parsed) != 0) return 1;
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      msg_rec* message = nullptr;
      if (opr_analyze(static_cast<parsed_cmd*>(parsed), &resolved, &deferred, &message) != 0) return 1;
      if (deferred == nullptr || deferred->thread_keyword == nullptr) return 2;
      if (every_thread) deferred->thread_keyword->kind = kThreadsAll;
      deferred->data_slot = pool_record<data_ref>(kDataRefRecord);  // the traced item, as DTR names it
      return chk_add(deferred, id, 0) == 1 ? int16_t{0} : int16_t{3};
    });
    EXPECT_EQ(parked, 0) << ::testing::PrintToString(messages_of(err)) << ::testing::PrintToString(internal_errors());
  };
  park(5, false);
  park(6, true);
  EXPECT_EQ(gdop(1, 5), "PASSNO PASSES 1000 0 main");
  EXPECT_EQ(gdop(1, 6), "PASSNO PASSES 1000 0 all");
  EXPECT_EQ(gdop(2, 5), "1 { 53256 }");
  EXPECT_EQ(gdce(6, 0), "1 { 53256 }");
  EXPECT_THAT(internal_errors(), ::testing::IsEmpty());
}

// Places missing and foreign handles; the front end's allocator refusing.
TEST_F(CheckQueryTest, HandlesPlacesAndTheCallersMemory) {
  const uint16_t all = dchk("PASSNO < 5", {"IN(PASSES)", "THREAD(*)"});
  ERR* err = kUntouched;
  DCE* dce = nullptr;
  EXPECT_EQ(DBQ_GDCE(session_, &err, all, 0, nullptr), -1);
  EXPECT_EQ(DBQ_GDCE(reinterpret_cast<dbq_session*>(&dce), &err, all, 0, &dce), 2);
  char* text = nullptr;
  program_name_record* program = nullptr;
  uint32_t level = 0;
  EXPECT_EQ(DBQ_GDOP(session_, &err, 2, all, &text, &program, &level, nullptr), -1);
  EXPECT_EQ(err, kUntouched);
  uint32_t thread = 0;
  front_end::refuses = true;
  EXPECT_EQ(DBQ_GDOP(session_, &err, 2, all, &text, &program, &level, &thread), -2);
  EXPECT_EQ(DBQ_GDCE(session_, &err, all, 0, &dce), -2);
  front_end::refuses = false;
}

}  // namespace
}  // namespace debugengine::testing
