// The points' bookkeeping: counters against the session's maxima and the
// limit messages, subcommand IDs with their set and deferred uses, the
// expansion of a program into its nested programs, and the setting errors
// kept for the next stop.
#include "debugger/engine/points/breakpoints/point_book.h"

#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/breakpoints/point_counts.h"

namespace debugengine::testing {
namespace {

// Reads the bookkeeping straight from ses_points(). The work runs through call(), which gives 0
// when it ends normally and -1 when svc_abort cuts it short, so each test checks that result
// before it trusts the state left behind.
class PointBookTest : public EngineTest {
 protected:
  // The order is breakpoints set, breakpoints deferred, count points set, count points deferred;
  // the expected vectors below rely on it.
  std::vector<uint16_t> counters() const {
    return {ses_points().breakpoints_set, ses_points().breakpoints_deferred, ses_points().count_points_set,
            ses_points().count_points_deferred};
  }
  // Follows the links instead of sorting, so a comparison also checks that the list stays
  // ascending.
  std::vector<uint16_t> ids() const {
    std::vector<uint16_t> found;
    for (const subid_record* r = ses_points().subcommand_ids; r != nullptr; r = r->next) found.push_back(r->id);
    return found;
  }
  // A null list becomes an empty vector. A test that must tell null from a list of no entries
  // compares the pointer itself.
  static std::vector<uint16_t> listed(const CID* list) {
    if (list == nullptr) return {};
    return std::vector<uint16_t>(list->ids, list->ids + list->count);
  }
  // The record has no operand parts and starts with state 0, so the end of a command would drop it
  // until a use or subid_mark sets a bit.
  uint16_t make() {
    uint16_t id = 0;
    EXPECT_EQ(call([&] { id = pnt_make_record(1, nullptr, nullptr, nullptr, nullptr, 0); }), 0);
    return id;
  }
};

TEST_F(PointBookTest, AMaximumOfZeroCountsNothingAndNeverRefuses) {
  ASSERT_EQ(call([] {
              // Crosses all five kinds with both places. No maximum is set here, so the counters
              // must stay at 0 and each query must answer 1, go on.
              for (uint16_t kind : {kPointBreak, kPointBreakDelete, kPointCount, kPointCountDelete, kPointRunUntil})
                for (uint16_t where : {kPointSet, kPointDeferred}) {
                  pnt_add_count(kind, where);
                  pnt_add_count(kind, where);
                  EXPECT_EQ(pnt_report_limit(kind), 1);
                }
            }),
            0);
  EXPECT_EQ(counters(), (std::vector<uint16_t>{0, 0, 0, 0}));
}

TEST_F(PointBookTest, SetAndDeferredPointsCountAgainstOneMaximum) {
  ses_start().max_breakpoints = 3;
  ses_start().max_count_points = 2;
  ERR* err = nullptr;
  ASSERT_EQ(call(
                [] {
                  pnt_add_count(kPointBreak, kPointSet);
                  pnt_add_count(kPointBreakDelete, kPointSet);  // a deletion that comes back counts as set
                  pnt_add_count(kPointBreak, kPointDeferred);
                  pnt_add_count(kPointBreakDelete, kPointDeferred);  // changes nothing
                  pnt_add_count(kPointRunUntil, kPointSet);           // counts against nothing
                  // Two set and one deferred make 3, the maximum: the answer is 0 and message 4086
                  // is queued with the maximum as its insert.
                  EXPECT_EQ(pnt_report_limit(kPointBreak), 0);
                  // At the same full maximum a deletion is still let through, and it queues no
                  // message.
                  EXPECT_EQ(pnt_report_limit(kPointBreakDelete), 1);
                  EXPECT_EQ(pnt_report_limit(kPointRunUntil), 1);
                  pnt_add_count(kPointCount, kPointSet);
                  // One of two is in use, so there is room; the deferred one added next makes it 2
                  // of 2 and the answer turns to 0.
                  EXPECT_EQ(pnt_report_limit(kPointCount), 1);
                  pnt_add_count(kPointCount, kPointDeferred);
                  EXPECT_EQ(pnt_report_limit(kPointCount), 0);
                },
                &err),
            0);
  EXPECT_EQ(counters(), (std::vector<uint16_t>{2, 1, 1, 1}));
  ASSERT_NE(err, nullptr);
  // One message for each of the two refusals; the queries answered with 1 left none.
  ASSERT_EQ(err->count, 2);
  EXPECT_EQ(err->entries[0].number, 4086);
  ASSERT_EQ(err->entries[0].insert_count, 1);
  EXPECT_STREQ(err->entries[0].inserts[0], "3");
  EXPECT_EQ(err->entries[1].number, 4054);
  EXPECT_STREQ(err->entries[1].inserts[0], "2");
  // Removing is the exact inverse; a deletion lowers the set counter.
  ASSERT_EQ(call([] {
              // The set counter goes from 2 to 1 through the deletion kind, and the deferred one
              // from 1 to 0, so 1 of 3 is left and the limit query answers 1 again.
              pnt_remove_count(kPointBreakDelete, kPointSet);
              pnt_remove_count(kPointBreak, kPointDeferred);
              pnt_remove_count(kPointCount, kPointDeferred);
              EXPECT_EQ(pnt_report_limit(kPointBreak), 1);
            }),
            0);
  EXPECT_EQ(counters(), (std::vector<uint16_t>{1, 0, 1, 0}));
}

TEST_F(PointBookTest, MisuseIsAnInternalError) {
  // Each lambda captures nothing, so it converts to a plain function pointer. The code is the
  // internal error number the work must end with.
  struct Case {
    void (*work)();
    uintptr_t code;
  };
  // Needed for the case that adds two breakpoints: without a maximum nothing is counted, and the
  // sum could not pass the limit.
  ses_start().max_breakpoints = 1;
  // The cases with ID 9 fail because no record and no use of it exists; ler_take(13) fails because
  // 13 is not among the categories 11, 12, 14, 15 and 16.
  for (const Case& c : {Case{[] { pnt_add_count(5, 0); }, 13601}, Case{[] { pnt_report_limit(7); }, 13601},
                        Case{[] { pnt_add_count(1, 2); }, 13602},
                        Case{[] {
                               pnt_add_count(kPointBreak, kPointSet);
                               pnt_add_count(kPointBreak, kPointSet);
                               pnt_report_limit(kPointBreak);
                             },
                             13603},
                        Case{[] { pnt_remove_count(kPointBreak, kPointDeferred); }, 13604},
                        Case{[] { subid_mark(9, 0); }, 13605}, Case{[] { subid_unuse(9); }, 13609},
                        Case{[] { subid_release(9); }, 13607}, Case{[] { subid_unlink(nullptr); }, 13608},
                        Case{[] { pnt_expand_program(nullptr); }, 13610}, Case{[] { ler_take(13); }, 13611}}) {
    // Each case starts afresh: the error list must hold its own code alone, and the removal that
    // expects 13604 needs a deferred counter of 0.
    front_end::messages.clear();
    ses_points().breakpoints_set = ses_points().breakpoints_deferred = 0;
    EXPECT_EQ(call(c.work), -1);
    EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{c.code});
  }
}

TEST_F(PointBookTest, ANewIdIsTheLowestGapAndTheListStaysAscending) {
  for (int i = 0; i < 4; ++i) make();
  ASSERT_EQ(ids(), (std::vector<uint16_t>{1, 2, 3, 4}));
  // 3 loses every use: reported once, dropped, and its number taken again.
  ASSERT_EQ(call([] {
              // Leaves 3 as the one record with state 0, which is what subid_invalid_list and
              // subid_purge look for.
              for (uint16_t id : {1, 2, 4}) subid_mark(id, 0);
              // The list has to be taken before the purge, which frees the records without telling
              // which IDs went.
              EXPECT_EQ(listed(subid_invalid_list()), std::vector<uint16_t>{3});
              subid_purge();
              EXPECT_EQ(subid_find(3), nullptr);
              EXPECT_EQ(subid_invalid_list(), nullptr);  // none: no empty list
            }),
            0);
  EXPECT_EQ(ids(), (std::vector<uint16_t>{1, 2, 4}));
  // The search matches 1 and 2, then meets 4 where it expects 3; the new record is linked in front
  // of 4.
  EXPECT_EQ(make(), 3);
  // Now 1 to 4 match without a gap and the search runs off the end, so the next number is 5.
  EXPECT_EQ(make(), 5);
  EXPECT_EQ(ids(), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
}

TEST_F(PointBookTest, TheRecordKeepsItsOwnCopiesOfTheOperand) {
  // Room for the count and the two codes written below.
  alignas(8) unsigned char kinds_bytes[6];
  auto* kinds = reinterpret_cast<code_list*>(kinds_bytes);
  kinds->count = 2;
  list_codes(kinds)[0] = 1006;
  list_codes(kinds)[1] = 1007;
  alignas(8) unsigned char text_bytes_[8] = {};
  auto* condition = reinterpret_cast<counted_text*>(text_bytes_);
  condition->length = 3;
  std::memcpy(text_bytes(condition), "A=1", 3);
  level_rec level{kLevelRecord, nullptr, 1, 2};
  parsed_cmd second{};
  parsed_cmd operand{};
  operand.code = 1;
  // A non-null follower makes it visible whether the copy would drag the rest of the chain along.
  operand.next = &second;  // the copy takes the operand alone
  uint16_t id = 0;
  ASSERT_EQ(call([&] { id = pnt_make_record(0x12, kinds, condition, &operand, &level, 7); }), 0);
  ASSERT_EQ(id, 1);
  // Kept across the update below, which rewrites the parts of this same record in place, so the
  // pointer stays good.
  const subid_record* record = ses_points().subcommand_ids;
  // The low four bits of the location kind are kept: 0x12 & 0x0F is 2.
  EXPECT_EQ(record->location_kind, 2);
  EXPECT_EQ(record->interval, 7u);
  EXPECT_EQ(record->state, 0);
  ASSERT_NE(record->stmt_kinds, kinds);
  EXPECT_EQ(list_codes(record->stmt_kinds)[1], 1007);
  ASSERT_NE(record->condition, condition);
  // The text is counted, not terminated, so the length has to be passed.
  EXPECT_EQ(std::string(text_bytes(record->condition), record->condition->length), "A=1");
  ASSERT_NE(record->operand, nullptr);
  EXPECT_EQ(record->operand->code, 1);
  EXPECT_EQ(record->operand->next, nullptr);
  EXPECT_EQ(record->level->level, 2u);
  // An update replaces the copies and the interval, keeping ID and state.
  level.level = 5;
  ASSERT_EQ(call([&] {
              // Sets a state bit first, so that the checks below can show the update leaves the
              // state alone.
              subid_mark(1, 1);
              // All four parts are replaced, not just those given: the null kinds and condition
              // clear the former copies. The fresh copies are made before the old ones are freed,
              // so a shortage would leave the record as it was.
              EXPECT_EQ(subid_update_record(1, nullptr, nullptr, &operand, &level, 9), 1);
            }),
            0);
  EXPECT_EQ(record->stmt_kinds, nullptr);
  EXPECT_EQ(record->condition, nullptr);
  EXPECT_EQ(record->level->level, 5u);
  EXPECT_EQ(record->interval, 9u);
  EXPECT_EQ(record->state, kIdDeferred);
  EXPECT_EQ(record->location_kind, 2);
}

TEST_F(PointBookTest, AShortageMakesNoRecord) {
  // Memory cannot be had from here on, so the copies or the record itself must fail.
  set_chunk_source([](size_t) -> void* { return nullptr; });
  parsed_cmd operand{};
  // Starts at a value the call could not give here, so the 0 checked below is its own answer.
  uint16_t id = 9;
  ASSERT_EQ(call([&] { id = pnt_make_record(1, nullptr, nullptr, &operand, nullptr, 0); }), 0);
  EXPECT_EQ(id, 0);
  // A record is linked in after every allocation has succeeded, so a failure leaves the list
  // untouched.
  EXPECT_EQ(ses_points().subcommand_ids, nullptr);
}

TEST_F(PointBookTest, WithEveryIdInUseNoneIsGivenTwice) {
  // Every ID held, as 65,535 calls would leave them.
  std::vector<subid_record> held(UINT16_MAX);
  // Chains the array into the ascending list 1 to 65535, with a null link behind the last.
  for (size_t i = 0; i < held.size(); ++i) {
    held[i].id = static_cast<uint16_t>(i + 1);
    held[i].state = kIdSetInProgram;
    held[i].next = i + 1 < held.size() ? &held[i + 1] : nullptr;
  }
  ses_points().subcommand_ids = held.data();
  ERR* err = nullptr;
  bool full = false;
  uint16_t id = 9;
  // The candidate is counted in 32 bits and reaches 65536, past the largest ID, instead of
  // wrapping to 0. The full flag tells this refusal from a memory shortage, which returns 0 too.
  ASSERT_EQ(call([&] { id = pnt_make_record(1, nullptr, nullptr, nullptr, nullptr, 0, &full); }, &err), 0);
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(full);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->entries[0].number, 4086);
  EXPECT_STREQ(err->entries[0].inserts[0], "65535");
  // The records belong to the local vector, not to a pool; the list must let go of them before the
  // vector is destroyed.
  ses_points().subcommand_ids = nullptr;
}

TEST_F(PointBookTest, SetUsesMarkTheIdOnceAndTheLastOneUnmarksIt) {
  // IDs 1 and 2 must be registered first, because marking an unknown ID is an internal error.
  make();
  make();
  ASSERT_EQ(call([] {
              EXPECT_EQ(subid_use(2), 1);
              EXPECT_EQ(subid_use(1), 1);
              EXPECT_EQ(subid_use(2), 1);
              EXPECT_EQ(subid_find(2)->state, kIdSetInProgram);
              subid_unmark(2, 0);  // the second use must not mark again
              // The third use of ID 2: its entry exists, so the count goes to 3 and the state is
              // not touched.
              EXPECT_EQ(subid_use(2), 1);
              EXPECT_EQ(subid_find(2)->state, 0);
              // Puts the bit back by hand, so that the releases below have something to clear.
              subid_mark(2, 0);
              // The count falls from 3 to 1 with the next line, and the bit must survive both; the
              // third release frees the entry and clears it.
              subid_unuse(2);
              subid_unuse(2);
              EXPECT_EQ(subid_find(2)->state, kIdSetInProgram);
              subid_unuse(2);
              EXPECT_EQ(subid_find(2)->state, 0);
            }),
            0);
  ASSERT_NE(ses_points().set_uses, nullptr);
  // ID 1 was used later but sorts ahead of 2; its single use was not released, so its entry is the
  // one left.
  EXPECT_EQ(ses_points().set_uses->id, 1);
  EXPECT_EQ(ses_points().set_uses->next, nullptr);
}

TEST_F(PointBookTest, AnIdWithADeferredOperandOutlivesItsLastBreakpoint) {
  make();
  ASSERT_EQ(call([] {
              subid_use(1);
              // The ID now has both state bits. Losing the set use clears one, and the deferred
              // one keeps it out of the invalid list.
              subid_add(1, 0);
              subid_unuse(1);  // the last breakpoint deleted
              EXPECT_EQ(subid_invalid_list(), nullptr);
              subid_release(1);  // the operand consumed at its program's load
              EXPECT_EQ(listed(subid_invalid_list()), std::vector<uint16_t>{1});
              subid_purge();
            }),
            0);
  EXPECT_EQ(ses_points().subcommand_ids, nullptr);
  EXPECT_EQ(ses_points().deferred_uses, nullptr);
}

TEST_F(PointBookTest, APinnedDeferredUseIsNotReleasedByCounting) {
  make();
  make();
  ASSERT_EQ(call([&] {
              subid_add(1, 0);
              subid_add(1, 0);
              // Pinning turns the count of 2 into 0 with the pinned flag set, so the number of
              // releases no longer matters.
              subid_add(1, 1);  // an operand for every program pins the entry
              subid_release(1);
              EXPECT_EQ(ses_points().deferred_uses->count, 0);
              EXPECT_EQ(ses_points().deferred_uses->pinned, 1);
              // Here the entry is created pinned, without a counted use before it.
              subid_add(2, 1);
              subid_release(2);
              EXPECT_EQ(subid_find(2)->state, kIdDeferred);
              // Clearing unlinks pinned entries as well, which releasing does not.
              subid_clear();
              EXPECT_EQ(subid_find(1)->state, 0);
              EXPECT_EQ(subid_find(2)->state, 0);
            }),
            0);
  EXPECT_EQ(ses_points().deferred_uses, nullptr);
  ASSERT_EQ(call([] {
              // The clearing left ID 1 registered, so this pins it afresh; any further use added
              // to a pinned entry is an internal error.
              subid_add(1, 1);
              subid_add(1, 0);
            }),
            -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{13606});
}

TEST_F(PointBookTest, AProgramExpandsToItsNestedProgramsDepthFirst) {
  // P { A(2) { B(2) }, K(4) { C(2), D(6) { E(2) } }, F(2) }
  prg_node nodes[7] = {};
  // There is no F here: that node is the separate variable f, outside the array.
  enum { P, A, B, K, C, D, E };
  const uint8_t kinds[7] = {1, 2, 2, 4, 2, 6, 2};
  for (int i = 0; i < 7; ++i) nodes[i].prg_kind = kinds[i];
  prg_node f{};
  f.prg_kind = 2;
  nodes[P].first_child = &nodes[A];
  nodes[A].first_child = &nodes[B];
  nodes[A].next = &nodes[K];
  nodes[K].first_child = &nodes[C];
  nodes[K].next = &f;
  nodes[C].next = &nodes[D];
  nodes[D].first_child = &nodes[E];
  std::vector<prg_node*> order;
  ASSERT_EQ(call([&] {
              for (prog_qual* q = pnt_expand_program(&nodes[P]); q != nullptr; q = q->next) {
                order.push_back(q->program);
                EXPECT_EQ(q->name_index, 1u);
                EXPECT_EQ(q->name, nullptr);
              }
            }),
            0);
  // K and D have kinds 4 and 6 and get no record, yet C and E below them are listed. Each node
  // comes before its children, and its later siblings follow the whole subtree, so f is last.
  EXPECT_EQ(order, (std::vector<prg_node*>{&nodes[P], &nodes[A], &nodes[B], &nodes[C], &nodes[E], &f}));
}

TEST_F(PointBookTest, SettingErrorsComeInTheirOrderOncePerCategory) {
  // Made-up addresses will do, because adding and taking errors passes the pointer on without
  // reading through it.
  ERR* first = reinterpret_cast<ERR*>(0x10);
  ERR* second = reinterpret_cast<ERR*>(0x20);
  ASSERT_EQ(call([&] {
              // ID 4 goes in before ID 2, so the result shows the order of arrival and not the
              // order of the IDs.
              ler_add(11, 4, first);
              ler_add(12, 0, second);
              ler_add(11, 2, second);
              LER* breakpoints = ler_take(11);
              ASSERT_NE(breakpoints, nullptr);
              ASSERT_EQ(breakpoints->count, 2);
              EXPECT_EQ(breakpoints->entries[0].id, 4);
              EXPECT_EQ(breakpoints->entries[0].err, first);
              EXPECT_EQ(breakpoints->entries[1].id, 2);
              // Taking a category empties its list, so the same errors are not reported at a
              // second stop.
              EXPECT_EQ(ler_take(11), nullptr);
              LER* counts = ler_take(12);
              ASSERT_NE(counts, nullptr);
              EXPECT_EQ(counts->count, 1);
              // A category without errors gives null, not a list with count 0.
              EXPECT_EQ(ler_take(16), nullptr);
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
