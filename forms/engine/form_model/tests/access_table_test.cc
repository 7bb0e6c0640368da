// The access table: its template values, tables sized from counts, growth
// by one record, the index order, and the release of formdefs' tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/form_model/access_table.h"
#include "testing/scoped_env.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

TEST(AccessTable, NewTableHoldsTheTemplates) {
  PMACSTBL* t = create_access_table();
  ASSERT_NE(t, nullptr);
  // Reads exactly eight bytes, so the check does not depend on a terminator after the eye-catcher.
  EXPECT_EQ(std::string(t->eye_catcher, 8), "PMACSTBL");
  const PMedConst& c = *t->constants;
  EXPECT_EQ(c.decimal_point, '.');
  EXPECT_EQ(c.separator, ',');
  EXPECT_EQ(c.line_colour, 0x8000);
  EXPECT_EQ(c.fill_colour, 0x8000);
  EXPECT_EQ(c.colour122, 0x8000);
  EXPECT_EQ(c.fill_pattern, 246);
  EXPECT_EQ(c.line_width, 30);
  EXPECT_EQ(c.flags, 0x3800);
  EXPECT_EQ(c.page184[0], -1);
  EXPECT_EQ(c.dashes[4], 600);
  ASSERT_NE(c.palette, nullptr);
  EXPECT_EQ(c.palette[8].red, 192);
  EXPECT_EQ(c.palette[15].blue, 128);
  EXPECT_NE(c.list, nullptr);
  // No groups, figures or drawing items: no blocks and nothing to scan.
  EXPECT_EQ(t->groups, nullptr);
  EXPECT_EQ(t->figures, nullptr);
  EXPECT_EQ(t->drawings, nullptr);
  EXPECT_EQ(t->group_count + t->figure_count + t->drawing_count, 0);
  EXPECT_EQ(drawing_at(t, 0), nullptr);
  EXPECT_EQ(item_at(t, kTableSelector0, 0), nullptr);
  release_medium(t, true);
}

TEST(AccessTable, NoMemoryForTheTable) {
  // Makes the allocation labelled medium_access_table fail, so creation has to report null and
  // there is nothing to release.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_access_table");
  EXPECT_EQ(create_access_table(), nullptr);
}

// A failure part way leaves the earlier tables in place for release_tables to free. The same table
// must then accept the same counts again, which shows that the release left it reusable.
TEST(AccessTable, TablesFromCountsAndAFailureKeepsWhatWasObtained) {
  PMACSTBL* t = create_access_table();
  TableCounts n;
  n.index = 3;
  n.groups = 2;
  n.items[kTableSelector0] = 3;
  n.blocks = 3;
  n.partitions = 1;
  MediumError error;
  {
    // The inner scope limits the fault to this one call; the later allocation with the same counts
    // has to succeed.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_blocks");
    EXPECT_EQ(allocate_tables(t, n, &error), -1);
  }
  EXPECT_EQ(error.kind, -1);
  EXPECT_NE(t->index, nullptr);  // kept for the release
  release_tables(t);
  EXPECT_EQ(t->index, nullptr);
  ASSERT_EQ(allocate_tables(t, n, &error), 0);
  EXPECT_EQ(t->constants->block_count, 3);
  // Entry 0 of the block table is a head whose second 16-bit word holds the count, here 3, so the
  // blocks proper begin at entry 1.
  EXPECT_EQ(reinterpret_cast<uint16_t*>(t->block_table)[1], 3);
  EXPECT_EQ(t->constants->blocks, t->block_table + 1);
  EXPECT_EQ(t->constants->index_count, 3u);
  EXPECT_NE(t->partitions, nullptr);
  release_medium(t, true);
}

// Growth may move a table's storage, so the records are looked up afresh after each step. The line
// value 77 marks the original record, and finding it through the index entry shows that both
// survived.
TEST(AccessTable, GrowingKeepsRecordsAndIndexEntries) {
  PMACSTBL* t = create_access_table();
  TableCounts n;
  n.index = 1;
  n.items[kTableSelector8] = 1;
  MediumError error;
  ASSERT_EQ(allocate_tables(t, n, &error), 0);
  item_at(t, kTableSelector8, 0)->head.line = 77;
  t->index[0] = PMedIndex{{'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0, 0, kIndexItem, 0, {}, 8, {}};
  // Passing -1 grows the index, while an item table's number grows that table; each goes from one
  // record to two here.
  ASSERT_EQ(grow_table(t, -1), 0);
  ASSERT_EQ(grow_table(t, kTableSelector8), 0);
  EXPECT_EQ(t->index_count, 2);
  EXPECT_EQ(t->item_counts[kTableSelector8], 2);
  EXPECT_EQ(indexed_item(t, t->index[0])->head.line, 77);
  EXPECT_NE(item_at(t, kTableSelector8, 1), nullptr);
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_grow");
    EXPECT_EQ(grow_table(t, kTableSelector8), -1);
  }
  // A failed growth must leave the old records reachable and unchanged.
  EXPECT_EQ(indexed_item(t, t->index[0])->head.line, 77);
  release_medium(t, true);
}

// The order must be stable: the keys 30, 10, 30, 10, 20 sort to the 10s from places 1 and 3, the
// 20 from 4, then the 30s from 0 and 2.
TEST(AccessTable, EqualPositionKeysKeepTheirOrder) {
  PMedIndex entries[5] = {};
  const uint32_t keys[5] = {30, 10, 30, 10, 20};
  for (int i = 0; i < 5; ++i) {
    entries[i].position_key = keys[i];
    // Remembers the entry's starting place, the only way to tell equal keys apart after ordering.
    entries[i].item = static_cast<uint16_t>(i);
  }
  order_index(entries, 5);
  const uint16_t expected[5] = {1, 3, 4, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[i].item, expected[i]) << i;
}

// Kept outside the test because the callback captures nothing and so cannot reach a local counter.
int hand_backs = 0;

// The second argument of release_medium decides: true leaves the hand_back callback uncalled,
// false calls it exactly once.
TEST(AccessTable, UserTableIsNotHandedBack) {
  for (bool user : {true, false}) {
    hand_backs = 0;
    PMACSTBL* t = create_access_table();
    t->hand_back = [](PMACSTBL*) { ++hand_backs; };
    release_medium(t, user);
    EXPECT_EQ(hand_backs, user ? 0 : 1);
  }
}

}  // namespace
}  // namespace form_model_testing
