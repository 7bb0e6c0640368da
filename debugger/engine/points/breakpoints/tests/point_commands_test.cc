// Breakpoint and count point commands on loaded units: the records set,
// taken over, switched and deleted, the positions reported in BTU and the
// IDs in CID, the outcome messages and the limits; then the passes of
// threads over the points and what the module hooks do to them. The
// programs' points are lifted (their module away), so setting and lifting
// make no target call.
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/point_commands_fixture.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/deferred/deferred_state.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// In the entry texts k is the location kind and v the value: the ID for a breakpoint, the count
// for a count point. An f part appears when flags are set.
TEST_F(PointCommandsTest, ARangeSetsEveryBreakableStatementAcrossNestedPrograms) {
  point_outcome out = command(aBRK, "100:130", {"IN(MAINP)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.id, 1);
  EXPECT_THAT(out.messages, IsEmpty());
  // 120 is no stop point; NEST's statements lie inside the range.
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v1", "MAINP 110 k1 v1", "MAINP 130 k1 v1",
                                   "NEST 200 k1 v1", "NEST 210 k1 v1"));
  // Each program keeps its own records, so the five statements of one range are spread over two
  // lists under the same ID.
  EXPECT_EQ(statements(kBreakpoints, mainp_).size(), 3u);
  EXPECT_EQ(statements(kBreakpoints, nest_).size(), 2u);
  EXPECT_TRUE(planted(mainp_, first(kBreakpoints, mainp_), kBreakpointKind));
}

// The ends of the range are paragraph names: PARA-A leads to statement 110 and PARA-B to 130.
// Those two entries carry the names, while the statements of NEST between them have none.
TEST_F(PointCommandsTest, ARangeOfParagraphsNamesItsStartAndEndEntriesOnly) {
  point_outcome out = command(aBRK, "*PARA-A:*PARA-B", {"IN(MAINP)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.messages, IsEmpty());
  EXPECT_THAT(out.btu, ElementsAre("MAINP 110 k1 v1 'PARA-A'", "MAINP 130 k1 v1 'PARA-B'", "NEST 200 k1 v1",
                                   "NEST 210 k1 v1"));
}

TEST_F(PointCommandsTest, ABreakpointOfAnotherCallIsTakenOverAndItsLastIdListed) {
  ASSERT_EQ(command(aBRK, "100", {"IN(MAINP)"}).id, 1);
  ASSERT_EQ(command(aBRK, "110", {"IN(MAINP)"}).id, 2);
  point_outcome out = command(aBRK, "100", {"IN(MAINP)"});
  // The new call gets 3 because IDs 1 and 2 are still held when its record is made; the breakpoint
  // at 100 changes hands after that.
  EXPECT_EQ(out.id, 3);
  // ID 1 had a single breakpoint. Once 3 took it over, 1 has no use left and is reported as
  // invalid.
  EXPECT_THAT(out.cid, ElementsAre(1));
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v3"));
  EXPECT_EQ(statements(kBreakpoints, mainp_).size(), 2u);  // one record per statement

  // IDs 2 and 3 in use: the next is the lowest free one.
  EXPECT_EQ(command(aBRK, "130", {"IN(MAINP)"}).id, 1);
}

TEST_F(PointCommandsTest, NothingFoundEndsWithTheOutcomeMessage) {
  point_outcome entry = command(aBRK, "ENTRY", {"PROC(EMP)"});
  // The program's own message comes first, then the one for the command as a whole.
  EXPECT_EQ(entry.result, 1);
  EXPECT_THAT(entry.messages, ElementsAre(message{4083, {"EMP"}}, message{4088, {}}));
  EXPECT_THAT(entry.btu, IsEmpty());
  // The ID is handed out even though no breakpoint was set, and the same call lists it as invalid.
  EXPECT_EQ(entry.id, 1);
  EXPECT_THAT(entry.cid, ElementsAre(1));  // the ID names nothing

  // No point was set at 100, so both deleting commands fail, each with its own message.
  point_outcome del = command(aDEL, "100", {"IN(MAINP)"});
  EXPECT_EQ(del.result, 1);
  EXPECT_THAT(del.messages, ElementsAre(message{4069, {}}));
  point_outcome dcnt = command(aDCNT, "100", {"IN(MAINP)"});
  EXPECT_EQ(dcnt.result, 1);
  EXPECT_THAT(dcnt.messages, ElementsAre(message{4037, {}}));
}

TEST_F(PointCommandsTest, NoEffectKeepsThePlantedPointAndFreesItsCounts) {
  command(aBRK, "100", {"IN(MAINP)"});
  point_record* record = first(kBreakpoints, mainp_);
  EVT evt{};
  // The pass stops the thread and also creates the counter that the switch below has to free.
  EXPECT_EQ(hit(kThreadOne, record, &evt), 1);
  ASSERT_NE(record->counters, nullptr);

  point_outcome out = command(aDEL, "100", {"IN(MAINP)", "NOEFFECT"});
  EXPECT_EQ(out.result, 0);
  // The flag 128 marks a breakpoint that is out of effect.
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 f128 v1"));
  // The record still uses ID 1, so switching does not make the ID invalid.
  EXPECT_THAT(out.cid, IsEmpty());
  // The same record is switched in place; it is neither removed nor made anew.
  ASSERT_EQ(first(kBreakpoints, mainp_), record);
  EXPECT_EQ(record->counters, nullptr);
  EXPECT_TRUE(planted(mainp_, record, kBreakpointKind));
  // Out of effect: no stop and nothing counted.
  EXPECT_EQ(hit(kThreadOne, record, &evt), 0);
  EXPECT_EQ(record->counters, nullptr);

  // Switching back clears the flag, and the very next pass stops again.
  out = command(aDEL, "100", {"IN(MAINP)", "EFFECT"});
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v1"));
  EXPECT_EQ(hit(kThreadOne, record, &evt), 1);
}

TEST_F(PointCommandsTest, DeletingEveryPointOfAProgramReportsEachAndFreesTheId) {
  command(aBRK, "100:130", {"IN(MAINP)"});
  // With PROC the star covers MAINP alone: its three breakpoints go, and those of the nested NEST
  // stay.
  point_outcome out = command(aDEL, "*", {"PROC(MAINP)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v1", "MAINP 110 k1 v1", "MAINP 130 k1 v1"));
  EXPECT_THAT(out.cid, IsEmpty());  // NEST still holds two of ID 1
  EXPECT_THAT(statements(kBreakpoints, mainp_), IsEmpty());
  // The table goes with the program's last point.
  EXPECT_EQ(pnt_table_of(mainp_), nullptr);

  // A range given IN(MAINP) does reach into NEST, which is how its two statements can be named
  // here.
  out = command(aDEL, "200:210", {"IN(MAINP)"});
  EXPECT_THAT(out.btu, ElementsAre("NEST 200 k1 v1", "NEST 210 k1 v1"));
  // Two uses of ID 1 were left and both are gone now, so this is the call that reports it.
  EXPECT_THAT(out.cid, ElementsAre(1));
  EXPECT_EQ(ses_points().breakpoints_set, 0);
}

TEST_F(PointCommandsTest, TheMaximumStopsTheCallAndKeepsWhatItSet) {
  ses_start().max_breakpoints = 3;
  point_outcome out = command(aBRK, "100:130", {"IN(MAINP)"});
  // Running into the maximum does not fail the call, since some breakpoints were set.
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.messages, ElementsAre(message{4086, {"3"}}));
  // The third and last place goes to NEST 200, not to MAINP 130: the range is worked through in an
  // order that meets 200 first, while the list reported is grouped by program.
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v1", "MAINP 110 k1 v1", "NEST 200 k1 v1"));
  EXPECT_EQ(ses_points().breakpoints_set, 3);
  ses_start().max_breakpoints = 0;
}

TEST_F(PointCommandsTest, AWaitingBreakpointCountsAgainstTheMaximum) {
  ses_start().max_breakpoints = 3;
  ASSERT_EQ(command(aBRK, "100", {"IN(MAINP)"}).result, 0);
  // LATE is not loaded yet, so the operand is parked: nothing is listed in BTU, but the ID stays
  // valid because the waiting operand uses it.
  point_outcome later = command(aBRK, "100", {"IN(LATE)"});
  EXPECT_EQ(later.result, 0);
  EXPECT_EQ(later.id, 2);
  EXPECT_THAT(later.messages, ElementsAre(message{4090, {}}));
  EXPECT_THAT(later.btu, IsEmpty());
  EXPECT_THAT(later.cid, IsEmpty());
  EXPECT_EQ(ses_points().breakpoints_deferred, 1);
  // Two set and one waiting: the range sets one more, then the maximum.
  point_outcome out = command(aBRK, "110:130", {"IN(MAINP)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.messages, ElementsAre(message{4086, {"3"}}));
  // One set and one waiting use 2 of the 3 places. Statement 110 takes the last one, and the rest
  // of the range is refused.
  EXPECT_THAT(out.btu, ElementsAre("MAINP 110 k1 v3"));
  // Drops the waiting operand while the maximum still stands, because points are not counted under
  // a maximum of 0.
  call([&] { dfr_clear(kDeferredBreak); });
  ses_start().max_breakpoints = 0;
}

// Operands parked for LATE, applied in their order when its unit is read:
// the breakpoint set and then switched by the parked DEL, the count point
// set, and the DCNT that finds nothing told as a setting error.
TEST_F(PointCommandsTest, ParkedOperandsApplyWhenTheirProgramIsRead) {
  // Each command answers with its own message for an operand that has to wait. The order of these
  // calls matters: the parked DEL needs the breakpoint parked before it.
  EXPECT_THAT(command(aBRK, "ENTRY", {"PROC(LATE)"}).messages, ElementsAre(message{4090, {}}));
  EXPECT_THAT(command(aDEL, "ENTRY", {"PROC(LATE)", "NOEFFECT"}).messages, ElementsAre(message{4077, {}}));
  EXPECT_THAT(command(aCNT, "410", {"IN(LATE)"}).messages, ElementsAre(message{4057, {}}));
  EXPECT_THAT(command(aDCNT, "420", {"IN(LATE)"}).messages, ElementsAre(message{4039, {}}));
  // This call gets ID 2, which is how its failure can be told from the first call's success below.
  EXPECT_THAT(command(aBRK, "EXIT", {"PROC(LATE)"}).messages, ElementsAre(message{4090, {}}));

  prg_node* late_program = load_late();
  ASSERT_NE(late_program, nullptr);
  LER* breakpoint_errors = nullptr;
  LER* count_errors = nullptr;
  call([&] {
    // Run by hand what the arrival of the unit asks for, one family at a time; the errors are then
    // taken per category, 11 for breakpoints and 12 for count points.
    brk_load_unit(prg_root(late_program));
    cnt_load_unit(prg_root(late_program));
    breakpoint_errors = ler_take(11);
    count_errors = ler_take(12);
  });
  const point_record* breakpoint = first(kBreakpoints, late_program);
  ASSERT_NE(breakpoint, nullptr);
  EXPECT_EQ(breakpoint->id, 1);
  EXPECT_EQ(breakpoint->location_kind, kAtEntry);
  // Shows that the parked DEL ran after the parked BRK; the other way round it would have found no
  // breakpoint to switch.
  EXPECT_EQ(breakpoint->state & kNoEffect, kNoEffect);
  // A single record: the operand for EXIT added nothing.
  EXPECT_EQ(breakpoint->next, nullptr);
  ASSERT_NE(first(kCountPoints, late_program), nullptr);
  // LATE has no EXIT: the ID's operand found nothing.
  ASSERT_NE(breakpoint_errors, nullptr);
  ASSERT_EQ(breakpoint_errors->count, 1);
  EXPECT_EQ(breakpoint_errors->entries[0].id, 2);
  EXPECT_THAT(messages_of(breakpoint_errors->entries[0].err),
              ElementsAre(message{4084, {"LATE"}}, message{4088, {}}));
  ASSERT_NE(count_errors, nullptr);
  ASSERT_EQ(count_errors->count, 1);
  // Count point commands have no subcommand ID, so the error is filed under 0.
  EXPECT_EQ(count_errors->entries[0].id, 0);
  EXPECT_THAT(messages_of(count_errors->entries[0].err), ElementsAre(message{4037, {}}));
  // Operands naming one program are used up when it is read, whether or not they found their
  // place.
  EXPECT_EQ(ses_deferred().lists[0], nullptr);
  EXPECT_EQ(ses_deferred().lists[1], nullptr);
  EXPECT_EQ(ses_services().messages, nullptr) << "nothing left for the running entry";
  call([&] {
    pnt_delete_all(kBreakpoints, prg_root(late_program));
    pnt_delete_all(kCountPoints, prg_root(late_program));
  });
}

// STMT( for every program: none of the loaded ones has a CALL, so nothing
// is set now (4089); the unit read later has one, and gets it under the
// same ID.
TEST_F(PointCommandsTest, KindsForEveryProgramWaitForAProgramThatHasThem) {
  // No program is named, so the operand applies to all loaded programs and to those read later.
  const point_outcome out = command(aBRK, "STMT(CALL)");
  // Nothing is set, and still the call succeeds, because the operand goes on waiting.
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.id, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{4089, {}}));
  EXPECT_THAT(out.btu, IsEmpty());
  EXPECT_THAT(out.cid, IsEmpty()) << "the waiting operand holds the ID";
  prg_node* late_program = load_late();
  ASSERT_NE(late_program, nullptr);
  LER* errors = nullptr;
  call([&] {
    brk_load_unit(prg_root(late_program));
    errors = ler_take(11);
  });
  // The operand found its statement in the new unit, so no setting error is due.
  EXPECT_EQ(errors, nullptr);
  const point_record* breakpoint = first(kBreakpoints, late_program);
  ASSERT_NE(breakpoint, nullptr);
  EXPECT_EQ(breakpoint->id, 1);
  EXPECT_EQ(breakpoint->location_kind, kAtKinds);
  EXPECT_EQ(breakpoint->next, nullptr);
  call([&] {
    pnt_delete_all(kBreakpoints, prg_root(late_program));
    // An operand for every program stays parked after a unit has taken it, so it has to be cleared
    // explicitly.
    dfr_clear(kDeferredBreak);
  });
}

TEST_F(PointCommandsTest, EntryAndExitLocationsGetTheirKind) {
  point_outcome out = command(aBRK, "ENTRY", {"PROC(OTHERP)"});
  EXPECT_EQ(out.result, 0);
  // Statement 300 is reported with kind 2, an entry location, although its number was not given in
  // the operand.
  EXPECT_THAT(out.btu, ElementsAre("OTHERP 300 k2 v1"));
  out = command(aCNT, "ENTRY", {"PROC(OTHERP)"});
  // The same place as a count point: the value is a count, still 0, and not an ID.
  EXPECT_THAT(out.btu, ElementsAre("OTHERP 300 k2 v0"));
}

TEST_F(PointCommandsTest, ACycleStopsOnEveryThirdPassOfEachThreadApart) {
  command(aBRK, "100", {"IN(MAINP)", "CYCLE(3)"});
  point_record* record = first(kBreakpoints, mainp_);
  std::vector<int> one, two;
  // Thread one passes six times, thread two on passes 2, 4 and 6. With a cycle of 3, thread one
  // stops on its passes 3 and 6 and thread two on its own third, which is pass 6; a shared count
  // would stop them elsewhere.
  for (int pass = 1; pass <= 6; ++pass) {
    EVT evt{};
    one.push_back(hit(kThreadOne, record, &evt));
    if (one.back() == 1) {
      EXPECT_EQ(evt.type, kEvtPoint);
      // Bit 0x80 says that the stop is at a breakpoint.
      EXPECT_EQ(evt.flags & 0x80, 0x80);
      // For a breakpoint the hit_count field of the stop record carries the subcommand ID.
      EXPECT_EQ(evt.hit_count, record->id);
    }
    if (pass % 2 == 0) two.push_back(hit(kThreadTwo, record, &evt));
  }
  EXPECT_THAT(one, ElementsAre(0, 0, 1, 0, 0, 1));
  EXPECT_THAT(two, ElementsAre(0, 0, 1));
}

TEST_F(PointCommandsTest, CountPointsCountPerThreadAndClearForTheSelectedOne) {
  command(aCNT, "100", {"IN(MAINP)"});
  point_record* record = first(kCountPoints, mainp_);
  ASSERT_NE(record, nullptr);
  call([&] {
    // Leaves thread one with a count of 3 and thread two with 1; each pass answers 0, go on.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pnt_count_hit(kThreadOne, mainp_, 0, 0, record), 0);
    pnt_count_hit(kThreadTwo, mainp_, 0, 0, record);
  });
  point_outcome out = command(aDCNT, "100", {"IN(MAINP)", "CLEAR"});
  EXPECT_EQ(out.result, 0);
  // CLEAR leaves the count point in place and reports the count after clearing, 0 instead of 3.
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v0"));
  EXPECT_EQ(pnt_counter(record, kThreadTwo)->count, 1u);  // another thread keeps its count

  // A count with all its bits set runs round to 1.
  pnt_counter(record, kThreadTwo)->count = UINT32_MAX;
  call([&] { pnt_count_hit(kThreadTwo, mainp_, 0, 0, record); });
  EXPECT_EQ(pnt_counter(record, kThreadTwo)->count, 1u);

  // Setting it again restarts every count.
  command(aCNT, "100", {"IN(MAINP)"});
  // The second CNT reused the record, which is why the pointer is still good, and freed the
  // counters of both threads.
  EXPECT_EQ(record->counters, nullptr);
  // Without CLEAR the count point is deleted; the 0 reported follows from the restart just before.
  out = command(aDCNT, "100", {"IN(MAINP)"});
  EXPECT_THAT(out.btu, ElementsAre("MAINP 100 k1 v0"));
  EXPECT_THAT(statements(kCountPoints, mainp_), IsEmpty());
}

TEST_F(PointCommandsTest, AThreadsEndFreesItsCountersOnEveryPoint) {
  command(aBRK, "100", {"IN(MAINP)"});
  command(aCNT, "110", {"IN(MAINP)"});
  point_record* breakpoint = first(kBreakpoints, mainp_);
  point_record* count = first(kCountPoints, mainp_);
  EVT evt{};
  // Both threads get a counter on the breakpoint, so the end of one can be seen to leave the
  // other's alone.
  hit(kThreadOne, breakpoint, &evt);
  hit(kThreadTwo, breakpoint, &evt);
  call([&] {
    pnt_count_hit(kThreadOne, mainp_, 0, 0, count);
    // The hooks the commands registered.
    for (report_hook hook : ses_run().report_hooks)
      if (hook != nullptr) hook(5, kThreadOne);
  });
  EXPECT_EQ(pnt_counter(breakpoint, kThreadOne), nullptr);
  EXPECT_NE(pnt_counter(breakpoint, kThreadTwo), nullptr);
  // Thread one was the sole thread counted here, so the whole chain is empty, not just its own
  // entry.
  EXPECT_EQ(count->counters, nullptr);
}

TEST_F(PointCommandsTest, ARerunKeepsThePointsOrCancelsThemWithTheirIds) {
  command(aBRK, "100", {"IN(MAINP)"});
  command(aCNT, "110", {"IN(MAINP)"});
  // ID 2 has no breakpoint, just an operand waiting for LATE, so the rerun must deal with both
  // ways of holding an ID.
  ASSERT_EQ(command(aBRK, "100", {"IN(LATE)"}).id, 2);
  EVT evt{};
  hit(kThreadOne, first(kBreakpoints, mainp_), &evt);

  // Kept: the records stay, their counts start again.
  EVT rerun{};
  // The IDs that a rerun costs are written to the current stop record, so one has to be in place
  // before the hooks run.
  ses_run().evt = &rerun;
  ses_run().rerun_keep = 0;
  call([&] {
    // The units are handled one by one first; the second event, without a unit, closes the pass.
    brk_module_event(kUnitTargetEnded, prog_root_);
    brk_module_event(kTargetEndPassEnd, nullptr);
  });
  ASSERT_NE(first(kBreakpoints, mainp_), nullptr);
  EXPECT_EQ(first(kBreakpoints, mainp_)->counters, nullptr);
  // No ID was lost, so the field stays null.
  EXPECT_EQ(rerun.invalid_ids, nullptr);
  EXPECT_NE(ses_deferred().lists[0], nullptr) << "the waiting one is kept";

  // BREAK(CANCEL): gone, and the lost ID told in the stop record.
  ses_run().rerun_keep = 0x01;
  // Both families get the unit's event, but the keep value 0x01 cancels breakpoints alone.
  call([&] {
    brk_module_event(kUnitTargetEnded, prog_root_);
    cnt_module_event(kUnitTargetEnded, prog_root_);
    brk_module_event(kTargetEndPassEnd, nullptr);
  });
  // The stop record is a local variable, so the session must not go on pointing to it.
  ses_run().evt = nullptr;
  ses_run().rerun_keep = 0;
  EXPECT_EQ(first(kBreakpoints, mainp_), nullptr);
  EXPECT_NE(first(kCountPoints, mainp_), nullptr);  // count points were not cancelled
  // The waiting breakpoint goes too.
  EXPECT_EQ(ses_deferred().lists[0], nullptr);
  auto* cid = static_cast<CID*>(rerun.invalid_ids);
  ASSERT_NE(cid, nullptr);
  ASSERT_EQ(cid->count, 2);
  // ID 1 lost its breakpoint at 100 and ID 2 its waiting operand; both are told in one ascending
  // list.
  EXPECT_EQ(cid->ids[0], 1);
  EXPECT_EQ(cid->ids[1], 2);
  EXPECT_EQ(ses_points().breakpoints_set, 0);
}

TEST_F(PointCommandsTest, ALocationNameThatCannotBeCopiedIsAMemoryShortage) {
  int status = -1;
  call([&] {
    name_record* name = svc_make_name(4, 0, "PARA", 0);
    stmt_pos position{};
    rec_get_statement(mainp_, mainp_statement(), &position);
    // Found before memory is made short, so the failure can come from setting the point alone.
    point_record** at = pnt_insertion_point(kBreakpoints, mainp_, position.stmt_no);
    {
      // The shortage lasts for this block, which holds nothing but the call under test.
      pool_shortage shortage(kKeptPool, 0);
      status = pnt_set_at(kBreakpoints, at, kAtStatement, mainp_, position, 1, name);
    }
    // The name still belongs to the caller after the failed call, which was to make a copy of it.
    nam_free(name);
  });
  // 100 is the status for a memory shortage.
  EXPECT_EQ(status, 100);
  // Nothing half made is left: neither a record without its name nor an empty table for the
  // program.
  EXPECT_EQ(first(kBreakpoints, mainp_), nullptr);
  EXPECT_EQ(pnt_table_of(mainp_), nullptr);
}

TEST_F(PointCommandsTest, CountPointsPassOverAProgramEntryStatement) {
  int status = -1;
  call([&] {
    stmt_pos position{};
    rec_get_statement(mainp_, mainp_statement(), &position);
    // Turns an ordinary statement into a program entry statement by changing its kind in the local
    // copy; the unit itself is not altered.
    position.kind = 1006;
    point_record** at = pnt_insertion_point(kCountPoints, mainp_, position.stmt_no);
    status = pnt_set_at(kCountPoints, at, kAtStatement, mainp_, position, 0, nullptr);
  });
  // Passing over the statement is no error, so the status is 0 though no point was set.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first(kCountPoints, mainp_), nullptr);
  EXPECT_EQ(pnt_table_of(mainp_), nullptr);
}

// PENT's ENTRY is its program entry statement 501: a breakpoint goes
// there, a count point does not, and CNT then ends as having found nothing.
TEST_F(PointCommandsTest, CountPointsAtAProgramEntryEndAsFindingNothing) {
  prg_node* pent_program =
      load_one_program("PENTU", "PENT", {at(475, 50, 500, 0x10), at(1006, 50, 501), at(301, 51, 510)}, "libpent.so");
  ASSERT_NE(pent_program, nullptr);

  const point_outcome count = command(aCNT, "ENTRY", {"PROC(PENT)"});
  // The statement is found but passed over, and since nothing else was set the command as a whole
  // reports that it found nothing.
  EXPECT_EQ(count.result, 1);
  EXPECT_THAT(count.messages, ElementsAre(message{4055, {}}));
  EXPECT_THAT(count.btu, IsEmpty());
  EXPECT_EQ(first(kCountPoints, pent_program), nullptr);
  EXPECT_EQ(pnt_table_of(pent_program), nullptr);

  // The same operand works for a breakpoint, so the refusal above comes from the family of points
  // and not from the location.
  const point_outcome stop = command(aBRK, "ENTRY", {"PROC(PENT)"});
  EXPECT_EQ(stop.result, 0);
  EXPECT_THAT(stop.messages, IsEmpty());
  ASSERT_NE(first(kBreakpoints, pent_program), nullptr);
  EXPECT_EQ(first(kBreakpoints, pent_program)->location_kind, kAtEntry);
  call([&] { pnt_delete_all(kBreakpoints, prg_root(pent_program)); });
}

TEST_F(PointCommandsTest, TheEntriesClearTheirOutputsBeforeTheHandleIsChecked) {
  uint16_t id = 7;
  // A non-null value that is not a usable address: it shows whether the entry cleared the output,
  // and it must not be read through.
  CID* cid = reinterpret_cast<CID*>(8);
  BTU* btu = reinterpret_cast<BTU*>(8);
  ERR* err = nullptr;
  const subcmd_block block{"BRK", kBlockForm, 1, {{0, 0}}};
  // The refusal must not leave the old values standing, or a caller could take them for lists it
  // received.
  EXPECT_EQ(DBQ_BRK(session_, &block, &err, &id, &cid, &btu), 2);  // not a live session
  EXPECT_EQ(id, 0);
  EXPECT_EQ(cid, nullptr);
  EXPECT_EQ(btu, nullptr);
  // The first call set both to null, so they need a fresh value for the second check to mean
  // anything.
  cid = reinterpret_cast<CID*>(8);
  btu = reinterpret_cast<BTU*>(8);
  EXPECT_EQ(DBQ_DEL(session_, &block, &err, &cid, &btu), 2);
  EXPECT_EQ(cid, nullptr);
  EXPECT_EQ(btu, nullptr);
  // These two have no ID and no CID output and share one signature, so a single loop serves both.
  for (auto entry : {DBQ_CNT, DBQ_DCNT}) {
    btu = reinterpret_cast<BTU*>(8);
    EXPECT_EQ(entry(session_, &block, &err, &btu), 2);
    EXPECT_EQ(btu, nullptr);
  }
}

// DBQ_GPNT as a front end asks it after the commands: the points of the
// unit by InformationKind bit 15 (breakpoints) and 14 (count points), the
// count of the thread asked, unit 0 for the module's every unit, and the
// module's and unit's IDs refused.
class PointListTest : public LiveFrontEnd<PointCommandsTest> {
 protected:
  // Finds the module by its first unit, the one holding the fixture's programs; 0 says that none
  // matches, which the test rules out before it uses the ID.
  uint16_t module_id() const {
    for (const load_module* m = ses_modules().first; m != nullptr; m = m->next)
      if (m->first_unit == prog_root_) return m->id;
    return 0;
  }
  // The entries of both lists (null: "-"), or the messages.
  std::pair<std::string, std::string> listed(uint32_t module, uint32_t unit, uint32_t thread, uint32_t kind) {
    // The marker tells an error pointer that was not written from one set to null, and the two
    // lists start non-null so that clearing them shows.
    ERR* err = kUntouched;
    BTU* breakpoints = reinterpret_cast<BTU*>(8);
    BTU* counts = reinterpret_cast<BTU*>(8);
    const int16_t result = DBQ_GPNT(session_, &err, module, unit, thread, kind, &breakpoints, &counts);
    // A failure comes back as the result and its messages, so one comparison covers both outcomes.
    if (result != 0)
      return {std::to_string(result), err == kUntouched ? "" : ::testing::PrintToString(messages_of(err))};
    EXPECT_EQ(err, nullptr);
    const auto text = [&](const BTU* chain) {
      if (chain == nullptr) return std::string("-");
      std::string out;
      // The answer may be spread over several blocks; their entries are joined in chain order.
      for (const BTU* block = chain; block != nullptr; block = block->next) {
        // Blocks carry a 16-bit module ID, so just the low half of the number asked for can be
        // compared.
        EXPECT_EQ(block->module_id, static_cast<uint16_t>(module));
        for (uint16_t i = 0; i < block->count; ++i) out += (out.empty() ? "" : ", ") + btu_entry_text(block->entries[i]);
      }
      return out;
    };
    return {text(breakpoints), text(counts)};
  }
};

TEST_F(PointListTest, BreakpointsAndCountPointsOfAUnit) {
  ASSERT_EQ(command(aBRK, "100", {"IN(MAINP)"}).result, 0);
  ASSERT_EQ(command(aBRK, "300", {"IN(OTHERP)"}).result, 0);
  ASSERT_EQ(command(aCNT, "110", {"IN(MAINP)"}).result, 0);
  const uint16_t module = module_id();
  const uint16_t unit = prog_root_->unit.tu_ordinal;
  ASSERT_NE(module, 0);
  using lists = std::pair<std::string, std::string>;
  // Neither bit is set in the kind, so the call succeeds and both lists are null.
  EXPECT_EQ(listed(module, unit, 0, 0), lists("-", "-"));
  EXPECT_EQ(listed(module, unit, 0, 0x8000), lists("MAINP 100 k1 v1, OTHERP 300 k1 v2", "-"));
  EXPECT_EQ(listed(module, unit, 0, 0x4000), lists("-", "MAINP 110 k1 v0"));
  // 0xC000 is 0x8000 and 0x4000 together, so both lists are filled; unit 0 stands for all units of
  // the module.
  EXPECT_EQ(listed(module, 0, 0, 0xC000), lists("MAINP 100 k1 v1, OTHERP 300 k1 v2", "MAINP 110 k1 v0"));
  // Bits above the low 16 are ignored in both arguments: the module is found as before, and
  // 0x18000 is read as 0x8000, breakpoints alone.
  EXPECT_EQ(listed(module + 0x10000u, unit, 0, 0x18000), lists("MAINP 100 k1 v1, OTHERP 300 k1 v2", "-"));
  // An unknown unit and an unknown module are told apart by their message numbers, 53249 and
  // 53248.
  EXPECT_EQ(listed(module, 99, 0, 0xC000), lists("1", "{ 53249 }"));
  EXPECT_EQ(listed(999, unit, 0, 0xC000), lists("1", "{ 53248 }"));
  ERR* err = nullptr;
  BTU* btu = nullptr;
  // Both output pointers are required, even though the other one is valid here.
  EXPECT_EQ(DBQ_GPNT(session_, &err, module, unit, 0, 0xC000, &btu, nullptr), -1);
  // Makes an allocation fail during the next query, which then ends with -2; the reset to 0 below
  // ends this.
  counted_allocator::reset(1);
  EXPECT_EQ(listed(module, unit, 0, 0x8000).first, "-2");
  counted_allocator::reset(0);
  // The query that ran out of memory must have given back its work storage too.
  expect_work_pools_empty();
}

}  // namespace
}  // namespace debugengine::testing
