// The kernel server served over 127.0.0.1 by the network layer's serving
// loop, with tests/relay_front_end.py as the remote front end: a session on
// the point-passes program (the three call-back wishes, continues with
// their thread lists, a breakpoint with its appendix, the end and a query
// after it), a listed item and conditions at a breakpoint, a data check and
// a data trace with what reports them, the queries of points, items, checks
// and operands at a breakpoint, interrupt polls while a program spins, and
// a front end that leaves while a continue runs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/engine/tests/point_passes_unit.h"
#include "debugger/net/tests/net_fixtures.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/tests/relay_fixture.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace dbgrelay::testing {
namespace {

using namespace debugengine::testing;

struct served {
  int16_t loop_result;
  std::string output;
  int status;
};

uint32_t pass_number_ref();

class FrontEndSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_layer();
    Manage_Regfunc(KernelServerMain);
  }
  void TearDown() override { Manage_Regfunc(nullptr); }

  LeakCheckOff leak_check_off_;

  // Serves one front end running `scenario` until it leaves.
  // The listener is closed before the loop serves, so that the connection
  // is the thread's one socket, as in the worker.
  // A scenario on three passes of one thread whose debug information names
  // PASSNO where the reader finds it.
  served serve_with_pass_number(const std::string& scenario, const char* script = kFrontEnd) {
    testing_support::TempDir folder;
    write_point_passes_unit(folder.file("pass.qdi"), pass_number_ref());
    const std::string passes = RELAY_POINT_PASSES;
    return serve(scenario + " " + passes + "/pointpasser '" + passes + "/libpointpasses.so 3 1 " +
                     folder.file("passes.log") + "' " + folder.path().string(),
                 script);
  }
  static constexpr const char* kFrontEnd = "debugger/relay/tests/relay_front_end.py";
  served serve(const std::string& scenario, const char* script = kFrontEnd) {
    FILE* front_end = nullptr;
    uint32_t socket = 0;
    {
      dbgnet_testing::listening_server server;
      EXPECT_EQ(server.result(), 0);
      const std::string command = "exec /usr/bin/python3 " + testing_support::in_source(script) + " " +
                                  std::to_string(server.port()) + " " + scenario;
      front_end = popen(command.c_str(), "r");
      socket = server.accept();
    }
    served result{Manage_RemoteCall(nullptr, socket), {}, -1};
    char line[1024];
    while (fgets(line, sizeof line, front_end) != nullptr) result.output += line;
    result.status = pclose(front_end);
    return result;
  }
};

void expect_passed(const served& s) {
  EXPECT_EQ(s.output.find("FAIL"), std::string::npos) << s.output;
  EXPECT_NE(s.output.find("done"), std::string::npos) << s.output;
  EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << s.output;
}

// A scenario that passed, said each of `lines` and left no session.
void expect_passed_saying(const served& s, std::initializer_list<const char*> lines) {
  expect_passed(s);
  for (const char* line : lines) EXPECT_NE(s.output.find(line), std::string::npos) << line << "\n" << s.output;
  EXPECT_EQ(session_state().handle, nullptr);
}

TEST_F(FrontEndSessionTest, ASessionWithEveryCallBackBreakpointAndEnd) {
  testing_support::TempDir folder;
  write_point_passes_unit(folder.file("pass.qdi"));
  const std::string passes = RELAY_POINT_PASSES;
  const served s = serve("session " + passes + "/pointpasser '" + passes + "/libpointpasses.so 2 2 " +
                         folder.file("passes.log") + "' " + folder.path().string());
  expect_passed(s);
  EXPECT_EQ(session_state().handle, nullptr);
}

// PASSNO's reference as the debug information reader gives it: its
// record's offset in the unit's area 1, plus 4.
uint32_t pass_number_ref() {
  const std::vector<std::vector<uint8_t>> areas = qdi::unit_areas(point_passes_unit());
  const std::string name = "PASSNO";
  const std::vector<uint8_t>& area = areas.at(1);
  const auto at = std::search(area.begin(), area.end(), name.begin(), name.end());
  EXPECT_NE(at, area.end());
  constexpr uint32_t kNameInRecord = 60;
  return static_cast<uint32_t>(at - area.begin()) - kNameInRecord + 4;
}

TEST_F(FrontEndSessionTest, AListedItemAndConditionsAtABreakpoint) {
  expect_passed_saying(serve_with_pass_number("listing"), {"ok the data area holds the pass being made"});
}

// A data check and a data trace on PASSNO: the stops, SET and ALTT carry
// the DCE and the DTE (with the item's image) of what they fired.
TEST_F(FrontEndSessionTest, DataChecksAndTracesReportedByWhatFiresThem) {
  expect_passed_saying(serve_with_pass_number("checking"),
                       {"ok the change is reported with the check's DCE",
                        "ok each trace stop's DTE names the trace with the pass then made",
                        "ok STAT names the check, the trace and the waiting breakpoint",
                        "ok SET answers with the trace and the check it changed",
                        "ok ALTT NOEFFECT carries the thread, its trace and its check",
                        "ok ALTT EFFECT carries the thread, its trace and its check",
                        "ok DTR gives the item's image for the thread"});
}

// At a breakpoint: the unit's points, PASSNO's records and class, a data
// check's state and the operands of the check and a trace, each from the
// engine and its refusals; then a rerun with the trace's DTE.
TEST_F(FrontEndSessionTest, QueriesOfPointsItemsAndChecksAtABreakpoint) {
  expect_passed_saying(serve_with_pass_number("queries"),
                       {"ok GPNT C000 lists the breakpoint and the count point",
                        "ok GDAT gives PASSNO's records as LIST does",
                        "ok GRCL of an item that is no object reference",
                        "ok GDCE on thread 0: the check fails as set", "ok GDOP 1 gives the operand",
                        "ok the rerun carries the trace's DTE and the check's DCE"});
}

// At a breakpoint: a data trace's state on its thread with the item's
// image (tests/relay_trace_queries.py), and the class data queries'
// refusals, from the engine.
TEST_F(FrontEndSessionTest, TraceStatesAndClassDataQueriesAtABreakpoint) {
  expect_passed_saying(serve_with_pass_number("trace-queries", "debugger/relay/tests/relay_trace_queries.py"),
                       {"ok GDTE on thread 0: the trace's state and image", "ok GDTE of an ID no trace holds",
                        "ok GCDL of an item that is no object reference",
                        "ok GCDL without a data name reaches the engine with null"});
}

TEST_F(FrontEndSessionTest, InterruptPollsReachTheClientAtMostOnceInTwoSeconds) {
  const served s = serve(std::string("polls ") + RELAY_SPINNING_PROGRAM);
  expect_passed(s);
}

// The failed call-back made the continue end by itself (a poll asks for
// the interrupt, later notices are dropped and locations given up), and
// its request got the network result instead of a reply; the session is
// usable again.
void expect_left_during_continue(const served& s) {
  expect_passed(s);
  EXPECT_EQ(s.loop_result, kNetworkPeerClosed) << s.output;
  relay_session& state = session_state();
  ASSERT_NE(state.handle, nullptr);
  debugengine::ERR* err = nullptr;
  debugengine::RPO rpo{};
  const debugengine::subcmd_block where{"WHER", debugengine::kBlockForm, 1, {{0, 0}}};
  EXPECT_EQ(engine().wher(state.handle, &where, &err, &rpo), 0);
  EXPECT_EQ(engine().quit(state.handle, nullptr, &err, 1), 0);
  end_session_state();
  release_allocations();
}

TEST_F(FrontEndSessionTest, AClientLeavingAtAPollGetsNoReplyAndTheContinueEnds) {
  expect_left_during_continue(serve(std::string("close ") + RELAY_SPINNING_PROGRAM));
}

TEST_F(FrontEndSessionTest, AClientLeavingAtANoticeGetsNoReplyAndTheContinueEnds) {
  testing_support::TempDir folder;
  const std::string passes = RELAY_POINT_PASSES;
  expect_left_during_continue(serve("close-at-notice " + passes + "/pointpasser '" + passes +
                                    "/libpointpasses.so 2 2 " + folder.file("passes.log") + "' " +
                                    folder.path().string()));
}

TEST_F(FrontEndSessionTest, AnAttachWithoutWishesSendsNoCallBack) {
  int said[2];
  ASSERT_EQ(pipe(said), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(said[1], 1);
    execl(RELAY_SPINNING_PROGRAM, RELAY_SPINNING_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(said[1]);
  char line[16] = {};
  ASSERT_EQ(read(said[0], line, 9), 9);
  close(said[0]);
  const served s = serve("attach " + std::to_string(child) + " " + RELAY_SPINNING_PROGRAM);
  expect_passed(s);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace dbgrelay::testing
