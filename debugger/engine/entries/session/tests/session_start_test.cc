// Starting and attaching sessions through DBQ_STRT and DBQ_ATTC, the
// identification check of the entries, and running a real program from
// its start to its end through DBQ_CONT.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_block.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// The full set of subcommand codes without those named.
std::vector<uint16_t> all_but(std::initializer_list<uint16_t> missing) {
  std::vector<uint16_t> codes;
  for (uint16_t code = 1; code <= 28; ++code)
    if (code != 25 && std::find(missing.begin(), missing.end(), code) == missing.end()) codes.push_back(code);
  return codes;
}

TEST_F(SessionTest, AStartGivesTheSessionItsFirstListAndTheDebuggeesProcessAndThread) {
  ASSERT_EQ(start("loop 1"), 0);
  ASSERT_NE(session_, nullptr);
  EXPECT_STREQ(session_->ident, "QRVAN97 QDI V50L10 L00000 DCA  ");
  EXPECT_EQ(codes_of(ccd_), all_but({7, 8, 14, 19, 24})) << "22 codes: no LINK, SKIP, BKTR, WHER, CALS";
  ASSERT_NE(lid_, nullptr);
  EXPECT_EQ(lid_->count, 0);
  ASSERT_GT(process_id_, 0u) << "the process ID output carries the debuggee's";
  EXPECT_EQ(kill(static_cast<pid_t>(process_id_), 0), 0);
  ASSERT_NE(tlt_, nullptr);
  EXPECT_EQ(tlt_->count, task_list(process_id_).size());
  EXPECT_EQ(session_->switches.stop, 0x11) << "codes 7 and 1536 on at start";
  EXPECT_EQ(session_->run.flags & 1, 0);

  reported_stop end = run(true);
  ASSERT_EQ(end.result, 0);
  EXPECT_EQ(end.evt.type, kEvtProcessEnded);
  EXPECT_EQ(end.evt.exit_code, 7u);
  EXPECT_EQ(end.resume_kind, 1) << "RUNT";
  EXPECT_EQ(end.err, nullptr);
  EXPECT_EQ(codes_of(end.ccd), std::vector<uint16_t>({9, 14, 18, 19, 20, 21, 26, 27, 28}));
}

TEST_F(SessionTest, ARunToEveryProgramsEntryTakesTheRecordsThatWaitForLaterPrograms) {
  ASSERT_EQ(start("loop 1"), 0);
  const subcmd_block subcommand{"RUNT ENTRY", kBlockForm, 1, {{5, 5}}};
  reported_stop end;
  end.result = DBQ_RUNT(session_, &subcommand, &end.err, 0, &end.resume_kind, &end.evt, &end.rpo, &end.tha, &end.ccd);
  EXPECT_EQ(end.result, 0);
  EXPECT_TRUE(internal_errors().empty());
  EXPECT_EQ(end.evt.type, kEvtProcessEnded) << "no program of the debuggee has debug information";
}

TEST_F(SessionTest, ThreadsAreReportedAsTheyStartAndEndThenTheProgramsExitCode) {
  ASSERT_EQ(start("threads"), 0);
  std::vector<int> types;
  std::set<uint32_t> started;
  for (int i = 0; i < 20; ++i) {
    reported_stop stop = run();
    ASSERT_EQ(stop.result, 0);
    types.push_back(stop.evt.type);
    if (stop.evt.type == kEvtThreadStarted) {
      EXPECT_EQ(codes_of(stop.ccd), all_but({7, 8, 14, 16, 19, 24}));
      EXPECT_EQ(stop.tha.state, 1);
      EXPECT_EQ(task_list(process_id_).count(stop.tha.sys_thread_id), 1u) << "THA names a task of the process";
      started.insert(stop.tha.sys_thread_id);
      thr_table* threads = session_->run.threads;
      uint32_t live = 0;
      thr_table_walk(threads, kThreadLive, [](uint32_t, void*) { return 1; }, nullptr, &live);
      EXPECT_EQ(live, task_list(process_id_).size()) << "the table holds every task";
    }
    if (stop.evt.type == kEvtThreadEnded) {
      EXPECT_EQ(codes_of(stop.ccd), all_but({7, 8, 15, 16, 17, 24}));
      EXPECT_EQ(stop.tha.state, 2) << "the ended thread";
    }
    if (stop.evt.type == kEvtProcessEnded) {
      EXPECT_EQ(stop.evt.exit_code, 3u);
      break;
    }
  }
  EXPECT_EQ(std::count(types.begin(), types.end(), kEvtThreadStarted), 3);
  EXPECT_EQ(std::count(types.begin(), types.end(), kEvtThreadEnded), 3) << "each end reported once";
  EXPECT_EQ(types.back(), kEvtProcessEnded);
  EXPECT_EQ(started.size(), 3u);
}

struct exception_case {
  const char* what;
  uint32_t mode;
  int type;
  uint32_t code;
};

TEST_F(SessionTest, ExceptionsAreReportedWithTheirSignal) {
  const exception_case cases[] = {
      {"segv", 0, kEvtLastChance, SIGSEGV},
      {"fpe-caught", 1, kEvtFirstChance, SIGFPE},
  };
  for (const exception_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(start(c.what), 0);
    session_->run.mode = c.mode;
    reported_stop stop;
    run_until(c.type, &stop);
    EXPECT_EQ(stop.evt.type, c.type);
    EXPECT_EQ(stop.evt.exception_code, c.code);
    EXPECT_EQ(codes_of(stop.ccd), all_but({7, 8, 16}));
    ses_free_session(session_);
    session_ = nullptr;
  }
}

TEST_F(SessionTest, ThePollRoutineInterruptsARunningProgram) {
  ASSERT_EQ(start("spin"), 0);
  run_control_front_end::interrupt = true;
  reported_stop stop = run();
  ASSERT_EQ(stop.result, 0);
  EXPECT_EQ(stop.evt.type, kEvtInterrupted);
  EXPECT_EQ(codes_of(stop.ccd), all_but({7, 8, 16}));
  EXPECT_EQ(stop.tha.sys_thread_id, process_id_);
}

TEST_F(SessionTest, AnAttachToARunningProgramIsInterruptedLikeAStartedOne) {
  const pid_t child = dbgtarget_test::spinning_child(debuggee());
  ASSERT_GT(child, 0);
  ASSERT_EQ(attach(static_cast<uint32_t>(child)), 0);
  EXPECT_EQ(codes_of(ccd_), all_but({7, 8, 14, 19, 24}));
  ASSERT_NE(tlt_, nullptr);
  EXPECT_EQ(tlt_->count, 1u);
  EXPECT_EQ(session_->start.attached, 1);
  run_control_front_end::interrupt = true;
  reported_stop stop = run();
  EXPECT_EQ(stop.result, 0);
  EXPECT_EQ(stop.evt.type, kEvtInterrupted);
  EXPECT_EQ(stop.tha.sys_thread_id, static_cast<uint32_t>(child));
  ses_free_session(session_);
  session_ = nullptr;
  waitpid(child, nullptr, 0);
}

TEST_F(SessionTest, EveryThreadSuspendedRefusesTheRunWithItsMessage) {
  ASSERT_EQ(start("loop 1"), 0);
  current_session() = session_;
  run_in_entry_frame(session_, nullptr, [&] {
    thr_table* threads = session_->run.threads;
    thr_node* node = thr_table_find(threads, thr_current(threads) != 0 ? thr_current(threads) : tlt_->threads[0]);
    EXPECT_NE(node, nullptr);
    if (node != nullptr) {
      EXPECT_EQ(thr_suspend_node(threads, node), 0);
    }
    return int16_t{0};
  });
  for (bool run_target : {false, true}) {
    reported_stop stop = run(run_target);
    EXPECT_EQ(stop.result, 1);
    ASSERT_NE(stop.err, nullptr);
    ASSERT_EQ(stop.err->count, 1);
    // RUNT's analysis finds the thread it would resume suspended first.
    EXPECT_EQ(stop.err->entries[0].number, run_target ? 5379 : 4020);
    EXPECT_EQ(stop.evt.type, 0) << "not run";
  }
  EXPECT_EQ(kill(static_cast<pid_t>(process_id_), 0), 0) << "still there";
}

TEST_F(SessionTest, ANotificationModeOtherThan0Or1IsAnInternalError) {
  ASSERT_EQ(start("loop 1"), 0);
  for (auto [run_target, code] : {std::pair{false, 10625u}, std::pair{true, 10628u}}) {
    front_end::messages.clear();
    reported_stop stop = run(run_target, 2);
    EXPECT_EQ(stop.result, -1);
    EXPECT_EQ(stop.err, nullptr) << "no ERR after an internal error";
    EXPECT_THAT(internal_errors(), ElementsAre(code));
  }
}

TEST_F(SessionTest, AForeignHandleOrAMissingProgramTouchesNoOutput) {
  dbq_session foreign{};
  std::strcpy(foreign.ident, "QRVAN97 QDI V50L10 L00000 DCB  ");
  EVT evt{};
  evt.type = 99;
  THA tha{};
  tha.sys_thread_id = 77;
  auto* const sentinel = reinterpret_cast<CCD*>(0x10);
  for (dbq_session* handle : {&foreign, static_cast<dbq_session*>(nullptr)}) {
    CCD* ccd = sentinel;
    ERR* err = reinterpret_cast<ERR*>(0x20);
    RPO* rpo = reinterpret_cast<RPO*>(0x30);
    uint16_t kind = 9;
    EXPECT_EQ(DBQ_CONT(handle, nullptr, &err, 0, &kind, &evt, &rpo, &tha, &ccd), 2);
    EXPECT_EQ(DBQ_RUNT(handle, nullptr, &err, 0, &kind, &evt, &rpo, &tha, &ccd), 2);
    EXPECT_EQ(ccd, sentinel);
    EXPECT_EQ(err, reinterpret_cast<ERR*>(0x20));
    EXPECT_EQ(rpo, reinterpret_cast<RPO*>(0x30));
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(evt.type, 99);
    EXPECT_EQ(tha.sys_thread_id, 77u);
  }

  session_ = reinterpret_cast<dbq_session*>(0x40);
  ccd_ = sentinel;
  EXPECT_EQ(DBQ_STRT(nullptr, nullptr, nullptr, nullptr, &control_, 0, 0, front_end::allocate, 0, front_end::message,
                     run_control_front_end::prompt, nullptr, &session_, &ccd_, &lid_, &process_id_, &tlt_),
            2);
  EXPECT_EQ(DBQ_ATTC(nullptr, 0, "x", 0, 0, nullptr, &control_, 0, 0, front_end::allocate, 0, front_end::message,
                     run_control_front_end::prompt, nullptr, &session_, &ccd_, &lid_, &tlt_),
            2);
  EXPECT_EQ(session_, reinterpret_cast<dbq_session*>(0x40));
  EXPECT_EQ(ccd_, sentinel);
  session_ = nullptr;
}

TEST_F(SessionTest, ARefusedStartFreesTheSessionAndLeavesMinus1) {
  program_ = "/nonexistent/program";
  const int16_t result =
      DBQ_STRT(nullptr, program_.c_str(), nullptr, nullptr, &control_, 0, 0, front_end::allocate, 0,
               front_end::message, run_control_front_end::prompt, nullptr, &session_, &ccd_, &lid_, &process_id_,
               &tlt_);
  EXPECT_EQ(result, 3) << "no such program";
  EXPECT_EQ(session_, reinterpret_cast<dbq_session*>(-1));
  EXPECT_EQ(ccd_, nullptr);
}

TEST_F(SessionTest, AnEmptyDirectoryListIsCopiedAsItsTerminatorAlone) {
  program_ = debuggee();
  const char* directories[] = {nullptr};
  ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), "loop 1", directories, &control_, 0, 0, front_end::allocate, 0x0400,
                     front_end::message, run_control_front_end::prompt, nullptr, &session_, &ccd_, &lid_,
                     &process_id_, &tlt_),
            0);
  ASSERT_NE(session_->start.dbi_dirs, nullptr);
  EXPECT_EQ(session_->start.dbi_dirs[0], nullptr);
  EXPECT_EQ(session_->start.switch_0400, 1);
  ASSERT_NE(session_->start.request, nullptr);
  EXPECT_EQ(session_->start.request->process_id, 0u);
  EXPECT_STREQ(session_->start.request->parameters, "loop 1");
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

TEST_F(SessionTest, ABreakpointInstructionWithoutAPointIsNotReported) {
  ASSERT_EQ(start("int3"), 0);
  reported_stop end;
  EXPECT_THAT(run_until(kEvtProcessEnded, &end), ::testing::ElementsAre(kEvtProcessEnded));
  EXPECT_EQ(end.evt.exit_code, 5u);
  EXPECT_TRUE(internal_errors().empty());
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

TEST_F(SessionTest, ARunOfASessionWithoutADebuggeeGivesMinus5) {
  dbq_session bare{};
  std::memcpy(bare.ident, kSessionIdent, sizeof kSessionIdent);
  bare.caller.alloc = front_end::allocate;
  bare.caller.message = front_end::message;
  session_ = &bare;
  ses_add_live(&bare);
  reported_stop stop = run();
  ses_remove_live(&bare);
  EXPECT_EQ(stop.result, -5);
  EXPECT_EQ(stop.err, nullptr);
  session_ = nullptr;
}

}  // namespace
}  // namespace debugengine::testing
