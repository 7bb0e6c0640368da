// The subcommand entries as a front end drives them: the handle check, the
// frame's results and trace, where a thread stands, the thread list, the
// end of a session and the rerun of its debuggee.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <future>

#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/entries/commands/thread_list.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/session_blocks.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/tests/change_hook_recorder.h"
#include "debugger/engine/tests/every_subcommand_entry.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/tests/trace_library.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// A subcommand without operands, as the front end sends one.
constexpr subcmd_block kNoOperands{"CMD", kBlockForm, 1, {{0, 0}}};


// Tests that need a different block or a foreign handle bypass these wrappers and call the DBQ_
// entries directly.
class SubcommandTest : public SessionTest {
 protected:
  int16_t where(RPO* rpo, ERR** err) { return DBQ_WHER(session_, &block_, err, rpo); }
  int16_t thread_list(thread_info_list** list, ERR** err) { return DBQ_THL(session_, &block_, err, list); }
  int16_t quit(uint32_t forced, ERR** err) {
    const int16_t result = DBQ_QUIT(session_, &block_, err, forced);
    // Cleared only on 0: a quit that is refused leaves the session in being, and the test can go
    // on using session_.
    if (result == 0) session_ = nullptr;
    return result;
  }
  int16_t rerun(ERR** err, LID** lid, uint32_t* process_id, TLT** tlt) {
    void* records[8];
    return DBQ_RRUN(session_, &block_, err, &records[0], &records[1], &records[2], &records[3], &records[4],
                    &records[5], lid, &records[6], &records[7], process_id, tlt);
  }
  // A start, and the run to the debuggee's first stop: where a thread stands
  // may be asked from then on (the start's list of subcommands has no WHER).
  int16_t start_stopped(const char* what) {
    const int16_t result = start(what);
    if (result == 0) {
      EXPECT_EQ(run().result, 0);
    }
    return result;
  }
  // Signal 0 delivers nothing and only asks whether the process exists. An ended child that nobody
  // has waited for still exists, so true also means that it was reaped; EPERM counts as still
  // there.
  static bool process_gone(uint32_t pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

  subcmd_block block_ = kNoOperands;
};

// Every subcommand entry of these, called with `handle`.
std::vector<int16_t> every_entry(dbq_session* handle, ERR** err) {
  subcmd_block block = kNoOperands;
  RPO rpo{};
  thread_info_list* list = nullptr;
  void* records[8] = {};
  LID* lid = nullptr;
  uint32_t process_id = 0;
  TLT* tlt = nullptr;
  // A braced list is evaluated left to right, so the results stand in the order WHER, THL, QUIT,
  // RRUN. This suits only handles that are refused: with a live session the quit would end it
  // before the rerun.
  return {DBQ_WHER(handle, &block, err, &rpo), DBQ_THL(handle, &block, err, &list), DBQ_QUIT(handle, &block, err, 1),
          DBQ_RRUN(handle, &block, err, &records[0], &records[1], &records[2], &records[3], &records[4],
                   &records[5], &lid, &records[6], &records[7], &process_id, &tlt)};
}

TEST_F(SubcommandTest, AForeignHandleIsRefusedUnreadUntracedAndWithoutTouchingErr) {
  trace_library_beside library(true, false);
  ASSERT_EQ(start("loop 1"), 0);
  const size_t logged = library.lines().size();
  // A marker instead of null, because entries write null on success: only a marker tells a cleared
  // place from one never written.
  ERR* err = kUntouched;
  // Null, and a block that is no session but begins with the right text.
  owned_session_block copy(ses_make_block());
  // With the identifying text copied, a comparison of the text alone would accept this block, so
  // the 2 it gets must rest on more than that.
  std::memcpy(ses_ident(copy.get()), ses_ident(session_), sizeof kSessionIdent);
  for (dbq_session* handle : {static_cast<dbq_session*>(nullptr), copy.get()}) {
    // DBQ_RRUN clears its ERR place before it looks at the handle.
    EXPECT_THAT(every_entry(handle, &err), ElementsAre(2, 2, 2, 2));
    err = kUntouched;
  }
  // Each of the 31 characters of a live session's text, the blanks too.
  for (size_t at = 0; at < 31; ++at) {
    SCOPED_TRACE(at);
    const char kept = ses_ident(session_)[at];
    // The replacement is sure to differ: a blank or other character becomes X, and an X becomes Y.
    ses_ident(session_)[at] = kept == 'X' ? 'Y' : 'X';
    RPO rpo{};
    EXPECT_EQ(DBQ_WHER(session_, &block_, &err, &rpo), 2);
    EXPECT_EQ(DBQ_QUIT(session_, &block_, &err, 1), 2);
    // Put back so that just one character is wrong at a time, and so that the quit below finds a
    // valid session.
    ses_ident(session_)[at] = kept;
  }
  EXPECT_EQ(err, kUntouched);
  EXPECT_EQ(library.lines().size(), logged);

  // After DBQ_QUIT the handle names nothing, though its memory may be reused.
  dbq_session* ended = session_;
  ASSERT_EQ(quit(1, &err), 0);
  err = kUntouched;
  RPO rpo{};
  EXPECT_EQ(DBQ_WHER(ended, &block_, &err, &rpo), 2);
  EXPECT_EQ(err, kUntouched);
}

// Every entry that takes a subcommand refuses a null block or a null text
// with message 2 before it reads through either; the session stays.
TEST_F(SubcommandTest, ANullBlockOrTextIsRefusedWithMessage2ByEveryEntry) {
  ASSERT_EQ(start_stopped("loop 1"), 0);
  subcmd_block no_text{nullptr, kBlockForm, 1, {{0, 0}}};
  for (const subcommand_call& entry : every_subcommand_entry()) {
    for (const void* block : {static_cast<const void*>(nullptr), static_cast<const void*>(&no_text)}) {
      SCOPED_TRACE(std::string(entry.name) + (block == nullptr ? " without a block" : " without a text"));
      ERR* err = nullptr;
      ASSERT_EQ(entry.call(session_, block, &err), 1);
      ASSERT_NE(err, nullptr);
      ASSERT_EQ(err->count, 1);
      EXPECT_EQ(err->entries[0].number, 2);
    }
  }
  // The refusals are ordinary messages; none of them may have gone through the internal error
  // path. The WHER call that follows shows that the session still answers and that success
  // replaces the marker with null.
  EXPECT_TRUE(internal_errors().empty());
  ERR* err = kUntouched;
  RPO rpo{};
  EXPECT_EQ(where(&rpo, &err), 0);
  EXPECT_EQ(err, nullptr);
}

// The frame's results, from a body standing in for a command.
TEST_F(SubcommandTest, TheFrameAnswersEachWayACallCanEnd) {
  ASSERT_EQ(start("loop 1"), 0);
  const subcommand_entry entry{21, 21, 14010, false};
  // Each row gives the expected result, whether err is written, and the body. svc_abort ends in -1
  // and a caller's allocator that refuses in -2, both leaving err as it was; step_result with 100
  // ends in -3 with err set to null.
  const std::vector<call_ending> endings = {
      {"done", 0, true, [] { return int16_t{0}; }},
      {"refused with messages", 1, true,
       [] {
         svc_add_message(4, "%d", 7);
         return step_result(1, 14010);
       }},
      {"internal error", -1, false, []() -> int16_t { svc_abort(14099); }},
      {"caller's allocator empty", -2, false,
       [] {
         // From here the caller's allocator refuses, so the request in kCallerPool fails. The
         // expected result is -2 although the body's last statement returns 0.
         front_end::refuses = true;
         svc_alloc(16, kCallerPool, 0, 0);
         return int16_t{0};
       }},
      {"no memory in a step", -3, true, [] { return step_result(100, 14010); }},
  };
  for (const call_ending& end : endings) {
    SCOPED_TRACE(end.name);
    // The allocator row switches this on for good, so each round has to start by switching it off.
    front_end::refuses = false;
    ERR* err = kUntouched;
    const int16_t result = run_subcommand(
        entry, session_, &block_, &err, true, no_inputs,
        [&](const analysed_command&) {
          svc_alloc(64, kWorkPool, 0, 0);  // work memory the call leaves behind
          return end.body();
        },
        [](entry_trace&) {});
    EXPECT_EQ(result, end.result);
    if (!end.err_written) {
      EXPECT_EQ(err, kUntouched);
    } else if (end.result == 1) {
      ASSERT_NE(err, nullptr);
      EXPECT_EQ(err->entries[0].number, 4);
    } else {
      EXPECT_EQ(err, nullptr);
    }
    // Whatever the ending, no work memory and no queued message stays.
    expect_work_memory_released(session_);
  }
  front_end::refuses = false;
}

TEST_F(SubcommandTest, EntriesWaitForOneAnotherAcrossThreads) {
  ASSERT_EQ(start("loop 1"), 0);
  // Starts as true so that the test also fails if the body is never run.
  bool other_thread_got_in = true;
  ERR* err = nullptr;
  run_subcommand(
      subcommand_entry{21, 21, 14010, false}, session_, &block_, &err, true, no_inputs,
      [&](const analysed_command&) {
        // The attempt needs a second thread, as the one running the body would be asking for a
        // lock it already holds. std::launch::async rules out a deferred run on the calling
        // thread, and get() keeps the body inside the frame until the attempt is over.
        other_thread_got_in = std::async(std::launch::async, [] {
                                auto& lock = engine_entry_lock();
                                const bool got = lock.try_lock();
                                if (got) lock.unlock();
                                return got;
                              }).get();
        return int16_t{0};
      },
      [](entry_trace&) {});
  EXPECT_FALSE(other_thread_got_in);
}

TEST_F(SubcommandTest, WhereAndTheThreadListTraceTheirOutputsAndNothingWithoutTheLibrary) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    trace_library_beside library(present, false);
    ASSERT_EQ(start_stopped("loop 1"), 0);
    ERR* err = kUntouched;
    RPO rpo{};
    ASSERT_EQ(where(&rpo, &err), 0);
    thread_info_list* list = nullptr;
    ASSERT_EQ(thread_list(&list, &err), 0);
    ERR* quit_err = nullptr;
    ASSERT_EQ(quit(1, &quit_err), 0);
    if (!present) {
      EXPECT_FALSE(library.written());
      continue;
    }
    const std::vector<std::string> lines = from_line(library.lines(), "CheckTime 21");
    // The slices below take 18 lines from the front and 5 from the back; with at least 23 they
    // stay in range and do not overlap.
    ASSERT_GE(lines.size(), 23u);
    // Seven lines belong to WHER (21), seven to the thread list (30) and four to the beginning of
    // the quit (23). The quit's input is logged before its CheckTime, whereas the other two log
    // only outputs, after CheckTime -1.
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 18),
                ElementsAre("CheckTime 21", "CheckTime -1", "LogFile 1",
                            "Logging 21 1 エラー情報(ERR構造体)=(null)", "Logging 21 1 中断位置(RPO構造体)=(record)",
                            "Logging 21 1 復帰値=0", "LogFile 2", "CheckTime 30", "CheckTime -1", "LogFile 1",
                            "Logging 30 1 エラー情報(ERR構造体)=(null)", "Logging 30 1 スレッド情報一覧=(record)",
                            "Logging 30 1 復帰値=0", "LogFile 2", "LogFile 1", "Logging 23 0 強制終了指示=1",
                            "LogFile 2", "CheckTime 23"));
    // The debuggee's end (traced by the target call layer) comes before the outputs.
    EXPECT_THAT(from_line(lines, "CheckTime 769"), ::testing::Contains("Logging 23 1 復帰値=0"));
    EXPECT_THAT(std::vector<std::string>(lines.end() - 5, lines.end()),
                ElementsAre("CheckTime -1", "LogFile 1", "Logging 23 1 エラー情報(ERR構造体)=(null)",
                            "Logging 23 1 復帰値=0", "LogFile 2"));
  }
}

// The entries hand their blocks to the operand parser: its refusals come
// back as the entry's ERR with result 1.
TEST_F(SubcommandTest, TheEntriesRefuseTheOperandsTheParserRefuses) {
  ASSERT_EQ(start_stopped("loop 1"), 0);
  auto thread_list_of = [&](test_block&& block) {
    ERR* err = nullptr;
    thread_info_list* list = nullptr;
    const int16_t result = DBQ_THL(session_, block.block(), &err, &list);
    return std::make_pair(result, messages_of(err));
  };
  EXPECT_EQ(thread_list_of(test_block("THL", "*")).first, 0);
  EXPECT_EQ(thread_list_of(test_block("THL", "0")), std::make_pair(int16_t{1}, std::vector<message>{{272, {"0"}}}));
  test_block form_2("THL");
  form_2.block()->form = 2;
  EXPECT_EQ(thread_list_of(std::move(form_2)), std::make_pair(int16_t{1}, std::vector<message>{{9, {}}}));
  auto rerun_with = [&](test_block&& block) {
    ERR* err = nullptr;
    void* cid = nullptr;
    const int16_t result = rerun_block(block.block(), &err, &cid);
    return std::make_pair(result, messages_of(err));
  };
  // A bad value is reported with both the operand's name and the value. An operand that is itself
  // refused is reported by name alone: the next case gives only IN and says nothing about
  // BREAK(CANCEL).
  EXPECT_EQ(rerun_with(test_block("RRUN", "", {"BREAK(KEEPX)"})),
            std::make_pair(int16_t{1}, std::vector<message>{{113, {"BREAK", "KEEPX"}}}));
  EXPECT_EQ(rerun_with(test_block("RRUN", "", {"BREAK(CANCEL)", "IN(P)"})),
            std::make_pair(int16_t{1}, std::vector<message>{{4, {"IN"}}}));
  ERR* err = nullptr;
  // Called directly because quit would pass block_ instead of this operand. The 0 matters: a
  // forced end does not read the subcommand text and so would not refuse NOW.
  EXPECT_EQ(DBQ_QUIT(session_, test_block("QUIT", "NOW").block(), &err, 0), 1) << "the session stays";
  EXPECT_EQ(messages_of(err), (std::vector<message>{{2, {}}}));
  expect_work_memory_released(session_);
}

TEST_F(SubcommandTest, WhereGivesTheSelectedThreadAndItsStopAddress) {
  ASSERT_EQ(start_stopped("loop 1"), 0);
  ERR* err = kUntouched;
  RPO rpo;
  // Filled with 0xEE so that a field the entry leaves alone would not pass for a null or a zero in
  // the checks below.
  std::memset(&rpo, 0xEE, sizeof rpo);
  ASSERT_EQ(where(&rpo, &err), 0);
  EXPECT_EQ(err, nullptr);
  // thr_current_session and ses_run take no session argument and answer for the session entered,
  // so this has to come before them.
  ses_enter(session_);
  EXPECT_EQ(rpo.thread, thr_current_session());
  thr_node* node = thr_table_find(ses_run().threads, rpo.thread);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(rpo.address, node->entry.state->stop_location.address);
  // A thread in no program with debug information: nothing else is known.
  EXPECT_EQ(rpo.module_name, nullptr);
  EXPECT_EQ(rpo.program_name, nullptr);
  EXPECT_EQ(rpo.statement_start, 0);
  EXPECT_EQ(rpo.range_level, 0);
  EXPECT_EQ(rpo.generation, 0u);
}

TEST_F(SubcommandTest, TheRecordOfAThreadAloneOrUnknownHoldsOnlyItsId) {
  ASSERT_EQ(start("loop 1"), 0);
  ses_enter(session_);
  const uint32_t thread = thr_current_session();
  for (uint32_t asked : {thread, 0xFFFFu}) {
    RPO rpo;
    std::memset(&rpo, 0xEE, sizeof rpo);
    run_in_entry_frame(session_, nullptr, [&] { return thr_fill_rpo(&rpo, asked, kCallerPool, asked == thread); });
    RPO expected{};
    expected.thread = asked;
    // The whole record is compared, so the 0xEE bytes must be gone everywhere: beyond the thread
    // ID the record is all zeros, for the existing thread as for 0xFFFF.
    EXPECT_EQ(std::memcmp(&rpo, &expected, sizeof rpo), 0) << asked;
  }
  // No record or no thread is an internal error.
  EXPECT_EQ(run_in_entry_frame(session_, nullptr, [] { return thr_fill_rpo(nullptr, 1, kCallerPool, 0); }), -1);
  RPO rpo{};
  // Thread 0 is an error here, unlike in thr_list_build, where 0 asks for the whole table.
  EXPECT_EQ(run_in_entry_frame(session_, nullptr, [&] { return thr_fill_rpo(&rpo, 0, kCallerPool, 0); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(14001, 14001));
}

TEST_F(SubcommandTest, TheThreadListIsAscendingWithTheSystemsThreadIds) {
  const pid_t child = spinning(ENGINE_SPINNING_THREADS);
  ASSERT_GT(child, 0);
  ASSERT_EQ(attach(static_cast<uint32_t>(child)), 0);
  ERR* err = kUntouched;
  thread_info_list* list = nullptr;
  ASSERT_EQ(thread_list(&list, &err), 0);
  EXPECT_EQ(err, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 4u);
  std::set<uint32_t> system_ids;
  int current = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    const thread_info& info = list->threads[i];
    // Strictly less, so a thread listed twice fails as well as a wrong order.
    if (i > 0) {
      EXPECT_LT(list->threads[i - 1].rpo.thread, info.rpo.thread);
    }
    system_ids.insert(info.sys_thread_id);
    EXPECT_EQ(info.state, 1);
    current += info.current;
  }
  // The system's IDs need not ascend with the engine's, so they are compared as sets. current sums
  // the 0 or 1 of each entry, so 1 means exactly one current thread.
  EXPECT_EQ(system_ids, task_list(static_cast<uint32_t>(child)));
  EXPECT_EQ(current, 1);

  // A thread number lists that thread; "&" the selected one.
  auto listed = [&](const std::string& operand) {
    thread_info_list* one = nullptr;
    ERR* one_err = nullptr;
    EXPECT_EQ(DBQ_THL(session_, test_block("THL", operand).block(), &one_err, &one), 0) << operand;
    std::vector<uint32_t> threads;
    for (uint32_t i = 0; one != nullptr && i < one->count; ++i) threads.push_back(one->threads[i].rpo.thread);
    return threads;
  };
  const uint32_t third = list->threads[2].rpo.thread;
  EXPECT_THAT(listed(std::to_string(third)), ElementsAre(third));
  EXPECT_THAT(listed("&"), ElementsAre(ses_run().threads->selected_thread));
  EXPECT_EQ(listed("*").size(), 4u);

  // One thread neither live nor ended: success and no list.
  ses_enter(session_);
  // Begins as the earlier list, so that null afterwards proves the function wrote it. The 1 is
  // thr_list_build's own result for success, passed out through the frame, not a refusal.
  thread_info_list* none = list;
  EXPECT_EQ(run_in_entry_frame(session_, nullptr, [&] { return int16_t(thr_list_build(0xFFFF, &none)); }), 1);
  EXPECT_EQ(none, nullptr);

  ERR* quit_err = nullptr;
  ASSERT_EQ(quit(1, &quit_err), 0);
  // A negative ID signals the whole process group the child leads; waitpid then reaps the child so
  // that no ended process is left over for later tests.
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(SubcommandTest, QuitEndsTheDebuggeeAndTheSession) {
  ERR* err = kUntouched;
  // The handle -1 is a special case: the quit answers 0 and leaves err alone, whereas the foreign
  // handles tested above get 2.
  EXPECT_EQ(DBQ_QUIT(reinterpret_cast<dbq_session*>(-1), &block_, &err, 0), 0);
  EXPECT_EQ(err, kUntouched);
  for (uint32_t forced : {0u, 1u}) {
    SCOPED_TRACE(forced);
    ASSERT_EQ(start("loop 1"), 0);
    const uint32_t debuggee = process_id_;
    // A forced end does not read the subcommand text.
    if (forced != 0) block_.text = nullptr;
    err = kUntouched;
    ASSERT_EQ(quit(forced, &err), 0);
    EXPECT_EQ(err, nullptr);
    EXPECT_TRUE(process_gone(debuggee));
    block_.text = "CMD";
  }
}

// The hook is a plain function with no place for a test's own data, so the events go to a static
// vector. It outlives a round and must be cleared before each one.
struct thread_reports {
  static inline std::vector<uint16_t> events;
  static void record(uint16_t event, uint32_t) { events.push_back(event); }
};

// The end of an attach that detaches is event 16 for the thread hooks and
// 17 for the change hooks; a plain end is 14 and no change hook.
TEST_F(SubcommandTest, QuitTellsTheHooksWhenTheAttachDetaches) {
  for (uint16_t detach : {0, 1}) {
    SCOPED_TRACE(detach);
    const pid_t child = spinning(ENGINE_SPINNING_THREADS);
    ASSERT_GT(child, 0);
    ASSERT_EQ(attach(static_cast<uint32_t>(child), detach), 0);
    ses_enter(session_);
    // The hooks are set after the attach and both records are cleared right before the quit, so
    // the events compared below come from the quit alone.
    dbi_set_hook(17, hooks::record<17>);
    ses_set_report_hook(12, thread_reports::record);
    hooks::calls.clear();
    thread_reports::events.clear();
    ERR* err = nullptr;
    ASSERT_EQ(quit(1, &err), 0);
    if (detach != 0) {
      EXPECT_THAT(hooks::calls, ElementsAre(hook_call{17, 17, "-"}));
      EXPECT_THAT(thread_reports::events, ElementsAre(16));
    } else {
      EXPECT_THAT(hooks::calls, ::testing::IsEmpty());
      EXPECT_THAT(thread_reports::events, ElementsAre(14));
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

TEST_F(SubcommandTest, RerunStartsANewDebuggeeAndGivesItsModulesAndThreads) {
  trace_library_beside library(true, false);
  ASSERT_EQ(start("loop 1"), 0);
  const uint32_t first = ses_debuggee().dbginf->process_id;
  ERR* err = kUntouched;
  LID* lid = nullptr;
  // Starts at 77 so that the 0 expected below must have been written. The place gets 0 and not the
  // new process ID, so the IDs of both debuggees are read from the engine's state.
  uint32_t process_id = 77;
  TLT* tlt = nullptr;
  ASSERT_EQ(rerun(&err, &lid, &process_id, &tlt), 0);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(process_id, 0u);
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(lid->count, lid_->count);
  ASSERT_NE(tlt, nullptr);
  EXPECT_EQ(tlt->count, 1u);
  const uint32_t second = ses_debuggee().dbginf->process_id;
  EXPECT_NE(second, first);
  EXPECT_TRUE(process_gone(first));
  EXPECT_EQ(task_list(second).size(), 1u);

  EXPECT_THAT(from_line(library.lines(), "CheckTime 11"),
              ::testing::IsSupersetOf({"Logging 11 1 不整合翻訳単位(UMT構造体)=(null)",
                                       "Logging 11 1 ロードモジュール情報(LID構造体)=(record)",
                                       "Logging 11 1 プロセスID=0", "Logging 11 1 スレッド情報(TLT構造体)=(record)"}));

  // Null places are neither written, needed nor traced.
  const size_t logged = library.lines().size();
  ASSERT_EQ(rerun(&err, nullptr, nullptr, nullptr), 0);
  const std::vector<std::string> lines = library.lines();
  const std::vector<std::string> again(lines.begin() + static_cast<long>(logged), lines.end());
  for (const char* absent : {"LID", "プロセスID", "TLT"})
    EXPECT_TRUE(std::none_of(again.begin(), again.end(),
                             [&](const std::string& line) { return line.find(absent) != std::string::npos; }))
        << absent;
  // The new debuggee runs to its end.
  EXPECT_EQ(run_until(kEvtProcessEnded).back(), kEvtProcessEnded);
}

TEST_F(SubcommandTest, ARerunThatCannotStartTheProgramAgainIsRefusedAndTheSessionStillQuits) {
  // mkdtemp writes the name it makes over the XXXXXX, so this must be an array that can be changed
  // and not a pointer to a literal.
  char folder[] = "/tmp/rerun_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string copy = std::string(folder) + "/debuggee";
  // A copy is run so that the file can be removed without taking the debuggee away from other
  // tests.
  ASSERT_EQ(std::system(("cp " + debuggee() + " " + copy).c_str()), 0);
  ASSERT_EQ(DBQ_STRT(nullptr, copy.c_str(), "loop 1", nullptr, &control_, 0, 0, front_end::allocate, 0,
                     front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                     &process_id_, &tlt_),
            0);
  const uint32_t debuggee_pid = process_id_;
  // Removing the file does not disturb the process already started from it; only a second start
  // fails. The folder can go only after the file, as rmdir takes an empty one.
  unlink(copy.c_str());
  rmdir(folder);
  ERR* err = nullptr;
  EXPECT_EQ(rerun(&err, nullptr, nullptr, nullptr), 1);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->entries[0].number, 4091);
  // The refused rerun has ended the old debuggee all the same, so the session is left with none.
  EXPECT_TRUE(process_gone(debuggee_pid));
  EXPECT_TRUE(internal_errors().empty());
  // Without a debuggee the run entries say so; the session still ends.
  EXPECT_EQ(run().result, -5);
  ASSERT_EQ(quit(0, &err), 0);
}

}  // namespace
}  // namespace debugengine::testing
