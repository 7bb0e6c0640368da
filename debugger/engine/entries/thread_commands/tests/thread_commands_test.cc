// DBQ_CTH and DBQ_ALTT on the four-thread spinning program: the selected
// thread and its THA, SUSPEND and RESUME against the suspension count, and
// EFFECT / NOEFFECT with the thread's data check states.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/tests/trace_library.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class ThreadCommandsTest : public SessionTest {
 protected:
  void SetUp() override {
    child_ = spinning(ENGINE_SPINNING_THREADS);
    ASSERT_GT(child_, 0);
    ASSERT_EQ(attach(static_cast<uint32_t>(child_)), 0);
    ERR* err = nullptr;
    thread_info_list* list = nullptr;
    ASSERT_EQ(DBQ_THL(session_, test_block("THL").block(), &err, &list), 0);
    ASSERT_NE(list, nullptr);
    for (uint32_t i = 0; i < list->count; ++i) threads_.push_back(list->threads[i].rpo.thread);
    ASSERT_EQ(threads_.size(), 4u);
  }
  void TearDown() override {
    if (session_ != nullptr) {
      ERR* err = nullptr;
      if (DBQ_QUIT(session_, test_block("QUIT").block(), &err, 1) == 0) session_ = nullptr;
    }
    if (child_ > 0) {
      kill(-child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  struct altered {
    int16_t result = -9;
    std::vector<message> messages;
    thread_info_list* list = nullptr;
    void* dte = reinterpret_cast<void*>(1);
    DCS* dce = reinterpret_cast<DCS*>(1);
  };
  altered altt(uint32_t thread, const std::string& action) {
    altered out;
    ERR* err = nullptr;
    out.result = DBQ_ALTT(session_, test_block("ALTT", std::to_string(thread), {action}).block(), &err, &out.list,
                          &out.dte, &out.dce);
    out.messages = messages_of(err);
    return out;
  }

  pid_t child_ = -1;
  std::vector<uint32_t> threads_;
};

// CTH makes the thread the selected one: its RPO and THA, bytes 6 and 7 of
// THA as the caller had them, the subcommands of now; later commands
// without a thread act on it.
TEST_F(ThreadCommandsTest, SelectingAThreadFillsItsRecordsAndKeepsTwoBytes) {
  const uint32_t third = threads_[2];
  RPO rpo{};
  THA tha;
  std::memset(&tha, 0xAB, sizeof tha);
  CCD* ccd = nullptr;
  ERR* err = nullptr;
  ASSERT_EQ(DBQ_CTH(session_, test_block("CTH", std::to_string(third)).block(), &err, &rpo, &tha, &ccd), 0)
      << ::testing::PrintToString(messages_of(err));
  EXPECT_EQ(ses_run().threads->selected_thread, third);
  EXPECT_EQ(rpo.thread, third);
  EXPECT_EQ(tha.unused[0], 0xAB);
  EXPECT_EQ(tha.unused[1], 0xAB);
  EXPECT_EQ(tha.state, 1);
  EXPECT_EQ(tha.hold, 1);
  EXPECT_EQ(tha.suspend_count, 0u);
  EXPECT_TRUE(task_list(static_cast<uint32_t>(child_)).count(tha.sys_thread_id)) << tha.sys_thread_id;
  ASSERT_NE(ccd, nullptr);
  EXPECT_GT(ccd->count, 0);

  // THL "&" now lists the selected thread; CTH of an unknown thread is
  // refused by the analysis, leaving the selection.
  thread_info_list* list = nullptr;
  ASSERT_EQ(DBQ_THL(session_, test_block("THL", "&").block(), &err, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->threads[0].rpo.thread, third);
  EXPECT_EQ(DBQ_CTH(session_, test_block("CTH", "99").block(), &err, &rpo, &tha, &ccd), 1);
  EXPECT_EQ(ses_run().threads->selected_thread, third);
}

// SUSPEND raises the count by one in the returned entry, RESUME takes it
// back; neither gives data check or trace records. A RESUME the system
// refuses answers 3681.
TEST_F(ThreadCommandsTest, SuspendAndResumeMoveTheCountByOne) {
  const uint32_t thread = threads_[1];
  const altered suspended = altt(thread, "SUSPEND");
  ASSERT_EQ(suspended.result, 0) << ::testing::PrintToString(suspended.messages);
  ASSERT_NE(suspended.list, nullptr);
  EXPECT_EQ(suspended.list->count, 1u);
  EXPECT_EQ(suspended.list->threads[0].rpo.thread, thread);
  EXPECT_EQ(suspended.list->threads[0].suspend_count, 1u);
  EXPECT_EQ(suspended.list->threads[0].state, 1);
  EXPECT_EQ(suspended.dte, nullptr);
  EXPECT_EQ(suspended.dce, nullptr);
  EXPECT_EQ(altt(thread, "SUSPEND").list->threads[0].suspend_count, 2u);
  EXPECT_EQ(altt(thread, "RESUME").list->threads[0].suspend_count, 1u);
  const altered resumed = altt(thread, "RESUME");
  ASSERT_EQ(resumed.result, 0);
  EXPECT_EQ(resumed.list->threads[0].suspend_count, 0u);
  // A thread that is not suspended: the system refuses, 3681 names it.
  const altered again = altt(thread, "RESUME");
  EXPECT_EQ(again.result, 1);
  EXPECT_THAT(again.messages, ElementsAre(message{3681, {std::to_string(thread)}}));
  EXPECT_EQ(again.list, nullptr);
}

// The target keeps at most 127 suspensions of a thread: the SUSPEND past
// them is refused, 3680 names the thread, and the count stays.
TEST_F(ThreadCommandsTest, ASuspendTheTargetRefusesAnswers3680) {
  const uint32_t thread = threads_[2];
  for (uint32_t n = 1; n <= 127; ++n) ASSERT_EQ(altt(thread, "SUSPEND").result, 0) << n;
  const altered refused = altt(thread, "SUSPEND");
  EXPECT_EQ(refused.result, 1);
  EXPECT_THAT(refused.messages, ElementsAre(message{3680, {std::to_string(thread)}}));
  EXPECT_EQ(refused.list, nullptr);
  const altered resumed = altt(thread, "RESUME");
  ASSERT_EQ(resumed.result, 0);
  EXPECT_EQ(resumed.list->threads[0].suspend_count, 126u);
}

// EFFECT on a thread already in effect changes nothing: null DTE and DCE.
// NOEFFECT really changes it: the thread's check states come back (a check
// for all threads shows the thread as not in effect), EFFECT again too.
TEST_F(ThreadCommandsTest, OnlyARealChangeOfEffectGivesTheThreadsChecks) {
  const uint32_t thread = threads_[3];
  const altered same = altt(thread, "EFFECT");
  ASSERT_EQ(same.result, 0) << ::testing::PrintToString(same.messages);
  EXPECT_EQ(same.list->threads[0].effect, 1);
  EXPECT_EQ(same.dte, nullptr);
  EXPECT_EQ(same.dce, nullptr);

  // A check watching the thread, made as DCHK keeps it.
  ses_enter(session_);
  auto* entry = static_cast<dchk_entry*>(std::calloc(1, sizeof(dchk_entry)));
  auto* record = static_cast<dchk_record*>(std::calloc(1, sizeof(dchk_record)));
  auto* operand = static_cast<parsed_cmd*>(std::calloc(1, sizeof(parsed_cmd)));
  record->thread = thread;
  record->state = kCheckNotExaminable;
  entry->id = 7;
  entry->records = record;
  entry->operand = operand;
  ses_checks().entries = entry;

  const altered off = altt(thread, "NOEFFECT");
  ASSERT_EQ(off.result, 0) << ::testing::PrintToString(off.messages);
  EXPECT_EQ(off.list->threads[0].effect, 0);
  ASSERT_NE(off.dce, nullptr);
  ASSERT_EQ(off.dce->count, 1u);
  EXPECT_EQ(off.dce->entries[0].id, 7);
  EXPECT_EQ(off.dce->entries[0].state, kCheckNoEffect);
  EXPECT_EQ(off.dce->entries[0].thread, thread);
  EXPECT_EQ(altt(thread, "NOEFFECT").dce, nullptr) << "NOEFFECT again changes nothing";
  const altered on = altt(thread, "EFFECT");
  ASSERT_EQ(on.result, 0);
  EXPECT_EQ(on.list->threads[0].effect, 1);
  EXPECT_NE(on.dce, nullptr);

  ses_checks().entries = nullptr;
  std::free(record);
  std::free(operand);
  std::free(entry);
}

// STAT through its entry on the live session: without operands the
// selected thread (CTH's) and nothing else set; SCOPE alone leaves the
// thread 0.
TEST_F(ThreadCommandsTest, StatusReportsTheThreadCthSelected) {
  RPO rpo{};
  THA tha{};
  CCD* ccd = nullptr;
  ERR* err = nullptr;
  ASSERT_EQ(DBQ_CTH(session_, test_block("CTH", std::to_string(threads_[1])).block(), &err, &rpo, &tha, &ccd), 0);
  auto status = [&](const std::vector<std::string>& keywords, uint32_t* thread) {
    BTU *breakpoints = reinterpret_cast<BTU*>(1), *count_points = reinterpret_cast<BTU*>(1);
    DSC *deferred = reinterpret_cast<DSC*>(1), *deferred_counts = reinterpret_cast<DSC*>(1);
    FTS* flow = reinterpret_cast<FTS*>(1);
    void* traces = reinterpret_cast<void*>(1);
    DCS* checks = reinterpret_cast<DCS*>(1);
    program_name_record* scope = reinterpret_cast<program_name_record*>(1);
    ERR* stat_err = nullptr;
    const int16_t result = DBQ_STAT(session_, test_block("STAT", "", keywords).block(), &stat_err, &breakpoints,
                                    &deferred, &count_points, &deferred_counts, &flow, &traces, &checks, &scope,
                                    thread);
    EXPECT_EQ(result, 0) << ::testing::PrintToString(messages_of(stat_err));
    for (const void* output : {static_cast<const void*>(breakpoints), static_cast<const void*>(count_points),
                               static_cast<const void*>(deferred), static_cast<const void*>(deferred_counts),
                               static_cast<const void*>(flow), static_cast<const void*>(traces), static_cast<const void*>(checks),
                               static_cast<const void*>(scope)})
      EXPECT_EQ(output, nullptr);
  };
  uint32_t thread = 7;
  status({}, &thread);
  EXPECT_EQ(thread, threads_[1]);
  status({"SCOPE"}, &thread);
  EXPECT_EQ(thread, 0u);
}

// With the trace library beside the engine from the attach on.
class TracedThreadCommandsTest : public ThreadCommandsTest {
 protected:
  trace_library_beside library_{true, false};
};

// CTH and ALTT log only their subcommand text as input, then ERR and their
// outputs under their own labels.
TEST_F(TracedThreadCommandsTest, TheEntriesTraceTheirOutputs) {
  RPO rpo{};
  THA tha{};
  CCD* ccd = nullptr;
  ERR* err = nullptr;
  ASSERT_EQ(DBQ_CTH(session_, test_block("CTH", std::to_string(threads_[1])).block(), &err, &rpo, &tha, &ccd), 0);
  ASSERT_EQ(altt(threads_[1], "SUSPEND").result, 0);
  const std::vector<std::string> lines = from_line(library_.lines(), "CheckTime 29");
  ASSERT_GE(lines.size(), 10u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 10),
              ElementsAre("CheckTime 29", "CheckTime -1", "LogFile 1", "Logging 29 1 エラー情報(ERR構造体)=(null)",
                          "Logging 29 1 中断位置情報=(record)", "Logging 29 1 スレッド属性情報=(record)",
                          "Logging 29 1 サブコマンド一覧=(record)", "Logging 29 1 復帰値=0", "LogFile 2",
                          "CheckTime 28"));
  // The suspension's target call comes between ALTT's start and end.
  const std::vector<std::string> ended = from_line(from_line(lines, "CheckTime 28"), "CheckTime -1");
  EXPECT_THAT(ended, ElementsAre("CheckTime -1", "LogFile 1", "Logging 28 1 エラー情報(ERR構造体)=(null)",
                                 "Logging 28 1 スレッド状態変更=(record)", "Logging 28 1 DTRACE情報(DTE構造体)=(null)",
                                 "Logging 28 1 DATACHK情報(DCE構造体)=(null)", "Logging 28 1 復帰値=0", "LogFile 2"));
}

}  // namespace
}  // namespace debugengine::testing
