// The run-until hooks and hits with frames made by hand: NEXT LOCAL kept
// out of a recursive invocation and planted again when control comes back,
// the target thread, OUT's frame, and the rerun.
#include <vector>

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/points/run_control/run_until_planting.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/run_control_fixture.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/points/run_control/run_until_state.h"

namespace debugengine::testing {
namespace {

using ::testing::IsEmpty;

class RunUntilTest : public RunControlTest {
 protected:
  // A pending target of `kind` with location flags `flags`, on the thread.
  void pending(uint8_t kind, uint8_t flags, uint8_t run_flags) {
    call([&] {
      auto* target = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kKeptPool, 1, 0));
      target->kind_code = kLocNodeRecord;
      target->kind = kind;
      target->flags = flags;
      ses_run_until().target = target;
    });
    ses_run_until().thread = kThread;
    ses_run_until().flags = run_flags;
  }
  int hook(uint16_t code, frm_frame* frame, uint32_t thread = kThread) {
    int answer = -1;
    call([&] { answer = runt_flow_hook(code, 0, thread, frame); });
    return answer;
  }
};

TEST_F(RunUntilTest, NextLocalStaysOutOfARecursiveInvocationUntilControlComesBack) {
  frm_frame* stepped = frame(inner_, kDirectCaller, 1, 1);
  frames({stepped});
  pending(kRunNext, 0x20, 0xDB);
  ses_run_until().next_frame = stepped;
  call([&] { pnt_plant_program(16, inner_, 0); });

  // INNER calls itself: the new invocation must not stop.
  frm_frame* recursion = frame(inner_, kDirectCaller);
  frames({recursion, stepped});
  EXPECT_EQ(hook(1, recursion), 0);
  EXPECT_FALSE(pnt_category_planted(inner_, 16));
  // Another program it calls gets no points either.
  EXPECT_EQ(hook(1, frame(other_, kDirectCaller)), 0);
  EXPECT_FALSE(pnt_category_planted(other_, 16));
  // Back in the stepped invocation at the return point: planted again.
  frames({stepped});
  EXPECT_EQ(hook(4, stepped), 0);
  EXPECT_THAT(points_of(inner_, 16), ::testing::ElementsAre(0x100, 0x110, 0x120));
  // The stepped invocation returning ends the NEXT frame; after that a new
  // activation is planted.
  EXPECT_EQ(hook(2, stepped), 0);
  EXPECT_EQ(ses_run_until().next_frame, nullptr);
  frm_frame* caller = frame(other_, kDirectCaller);
  frames({caller});
  EXPECT_EQ(hook(1, caller), 0);
  EXPECT_TRUE(pnt_category_planted(other_, 16));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunUntilTest, NextGlobalPlantsEveryActivationOfTheTargetThreadOnly) {
  pending(kRunNext, 0x10, 0x29);
  frm_frame* callee = frame(other_, kDirectCaller);
  frames({callee});
  EXPECT_EQ(hook(1, callee, 2), 0);  // another thread
  EXPECT_FALSE(pnt_category_planted(other_, 16));
  EXPECT_EQ(hook(2, callee), 0);  // no flag for returns
  EXPECT_FALSE(pnt_category_planted(other_, 16));
  EXPECT_EQ(hook(1, callee), 0);
  EXPECT_TRUE(pnt_category_planted(other_, 16));
  // A second NEXT's planting finds the program done at once.
  EXPECT_EQ(pnt_handled_list(other_, 16)->all_planted, 1);
}

// NEXT both GLOBAL and LOCAL becomes LOCAL at an entry whose caller is in
// its call transfer state: the caller, not the frame beyond it.
TEST_F(RunUntilTest, NextTurnsLocalWhenTheNewActivationsCallerIsCalling) {
  for (const bool caller_calls : {true, false}) {
    frm_frame* outer = frame(other_, kDirectCaller, 1, caller_calls ? 1 : 7);
    frm_frame* caller = frame(inner_, kDirectCaller, 1, caller_calls ? 7 : 1);
    frm_frame* callee = frame(other_, kDirectCaller);
    frames({callee, caller, outer});
    pending(kRunNext, 0x30, 0x29);
    EXPECT_EQ(hook(1, callee), 0);
    EXPECT_EQ(ses_run_until().target->flags & 0x30, caller_calls ? 0x20 : 0x30) << caller_calls;
    EXPECT_EQ(ses_run_until().flags, caller_calls ? 0xDB : 0x29) << caller_calls;
    call([&] { runt_clear(); });
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunUntilTest, HitsEndTheRunOnTheTargetThreadAndOutWaitsForItsFrame) {
  frm_frame* waiting = frame(inner_, kDirectCaller, 1, 1);
  frm_frame* callee = frame(other_, kDirectCaller);
  frames({callee, waiting});
  pending(kRunOut, 0, 0xD3);
  ses_run_until().out_frame = waiting;
  EVT evt{};
  int ends = -1;
  // A deeper invocation passing the same return point does not end it.
  call([&] { ends = runt_check_stop(kThread, &evt); });
  EXPECT_EQ(ends, 0);
  frames({waiting});
  call([&] { ends = runt_check_stop(2, &evt); });
  EXPECT_EQ(ends, 0);
  call([&] { ends = runt_check_stop(kThread, &evt); });
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(evt.type, kEvtPoint);
  EXPECT_EQ(evt.flags, 0x10);
  EXPECT_EQ(ses_run_until().reached, 1);
  EXPECT_EQ(ses_run_until().target, nullptr);
  EXPECT_EQ(ses_run_until().out_frame, nullptr);

  // The OUT frame dropped without a return: forgotten.
  pending(kRunOut, 0, 0xD3);
  ses_run_until().out_frame = waiting;
  EXPECT_EQ(hook(5, waiting), 0);
  EXPECT_EQ(ses_run_until().out_frame, nullptr);
}

TEST_F(RunUntilTest, TheEndOfARerunPreparationEndsTheTarget) {
  pending(kRunNext, 0x10, 0x29);
  call([&] { pnt_plant_program(16, inner_, 0); });
  call([&] { runt_module_hook(8, root_); });
  EXPECT_FALSE(pnt_category_planted(inner_, 16));
  call([&] { runt_module_hook(13, nullptr); });
  EXPECT_EQ(ses_run_until().target, nullptr);
  EXPECT_EQ(ses_run_until().flags, 0);
  EXPECT_EQ(ses_switches().check_hooks[16 - 11], nullptr);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(RunUntilTest, ProcEntriesMatchTheirProgramsAndEntryHitsFollowTheThreadOperand) {
  prog_qual named{}, nested{}, current{}, all{}, elsewhere{};
  named.kind = kQualName;
  named.program = other_;
  nested.kind = kQualNested;
  nested.program = inner_;
  current.kind = kQualCurrent;
  current.program = inner_;
  all.kind = kQualAll;
  elsewhere.kind = kQualNameStar;  // a name with "*": the program or one it is nested in
  elsewhere.program = root_;
  struct match_case {
    prg_node* program;
    std::vector<const prog_qual*> list;
    std::vector<const prog_qual*> matched;
  };
  const match_case cases[] = {
      {other_, {&named, &nested}, {&named}},
      {inner_, {&named, &nested, &current}, {&nested, &current}},
      {inner_, {&elsewhere}, {}},
      {other_, {&named, &all, &nested}, {&all}},
  };
  for (const match_case& c : cases) {
    for (size_t i = 0; i + 1 < c.list.size(); ++i) const_cast<prog_qual*>(c.list[i])->next = const_cast<prog_qual*>(c.list[i + 1]);
    if (!c.list.empty()) const_cast<prog_qual*>(c.list.back())->next = nullptr;
    const prog_qual* found[4] = {};
    int count = -1;
    call([&] { runt_match_programs(c.program, c.list.front(), found, 4, &count); });
    EXPECT_EQ(std::vector<const prog_qual*>(found, found + count), c.matched);
  }

  // ENTRY with THREAD(&) counts the selected thread's hits only; with
  // THREAD(*) (target thread 0) every thread's.
  frames({frame(inner_, kDirectCaller)});
  for (uint32_t target_thread : {kThread, 0u}) {
    pending(kRunEntry, 0, 0x29);
    ses_run_until().thread = target_thread;
    EVT evt{};
    int ends = -1;
    call([&] { ends = runt_check_stop(2, &evt); });
    EXPECT_EQ(ends, target_thread == 0 ? 1 : 0);
    if (ends == 0) {
      call([&] { ends = runt_check_stop(kThread, &evt); });
      EXPECT_EQ(ends, 1);
    }
    EXPECT_EQ(ses_run_until().target, nullptr);
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// FILE( plants the statements of the list the analysis resolved for the
// file, those of the IN program only, when that program becomes active.
TEST_F(RunUntilTest, FileStatementsArePlantedInTheInProgram) {
  // Table entries 9 and 10 are OTHER's two statements, 5 is INNER's.
  uint32_t resolved[] = {0, 0, 0, 3, 9, 5, 10};
  prog_qual in{};
  in.kind_code = kProgQualRecord;
  in.kind = kQualName;
  in.program = other_;
  loc_node location{};
  location.kind_code = kLocNodeRecord;
  location.kind = kRunFile;
  location.resolved = resolved;
  parsed_cmd command{};
  command.locations = &location;
  command.in_qual = &in;
  int status = -1;
  call([&] { status = runt_setup(&command, nullptr); });
  EXPECT_EQ(status, 0);
  ASSERT_NE(ses_run_until().target, nullptr);
  EXPECT_FALSE(pnt_category_planted(other_, 16));
  EXPECT_EQ(hook(1, frame(inner_, kDirectCaller)), 0);
  EXPECT_FALSE(pnt_category_planted(inner_, 16));
  EXPECT_EQ(hook(1, frame(other_, kDirectCaller)), 0);
  EXPECT_THAT(points_of(other_, 16), ::testing::ElementsAre(0x200, 0x210));
  call([&] { runt_clear(); });
  EXPECT_THAT(points_of(other_, 16), IsEmpty());
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
