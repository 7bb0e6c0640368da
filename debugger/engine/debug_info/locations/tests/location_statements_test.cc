// ENTRY, EXIT, STMT( and statement-number locations resolved to the
// statements of a unit: a program with two secondary entries and a nested
// program, each location filled with one node per statement.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/locations/location_nodes.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/operands/syntax/statement_keywords.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/pool_shortage.h"
#include "debugger/engine/tests/query_units.h"  // the statement attribute bits

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

qdi::Record at_line(uint16_t kind, uint32_t line, uint8_t attributes = 0) {
  qdi::Record r = qdi::statement(kind, line);
  r.statement.attributes = attributes;
  return r;
}

// Entries (from the root's begin switch):
//  1 begin PROG             10 begin INNER
//  2 475 main entry         11 475 INNER's entry
//  3 471 prologue (no stop) 12 365 STOP
//  4 301 inside it          13 330 GOBACK
//  5 473 prologue's end     14 end INNER
//  6 302 ADD                15 73 secondary entry (no stop)
//  7 303 ADD's variant      16 366 STOP's variant
//  8 316 secondary entry    17 324 EXIT PROGRAM
//    (no stop)              18 330 GOBACK, no stop point
//  9 339 MOVE               19 471, 20 473: a prologue of PROG after INNER
//                           21 end PROG
// PROG counts `entries` entry names, INNER one; with `inner_entry` INNER
// ends with a secondary entry (316, no stop), and the entries from 14 on
// are one further down.
class LocationStatementsTest : public DebugInfoTest {
 protected:
  void load_unit(size_t entries, bool inner_entry = false) {
    qdi::Unit unit;
    qdi::Program cu = compilation_unit("PROG");
    for (size_t i = 0; i < entries; ++i) cu.named.push_back({1, 1, 0, 0, 1, "E" + std::to_string(i)});
    qdi::Program inner;
    inner.record_kind = 22;
    inner.id = 2;
    inner.name = "INNER";
    inner.named = {{1, 1, 0, 0, 1, "INNER"}};
    unit.programs = {cu, inner};
    unit.sections.push_back(
        {1,
         {qdi::start(1), at_line(475, 5), at_line(471, 5, kNoStop), at_line(301, 6), at_line(473, 7, kNoStop),
          at_line(302, 8), at_line(303, 9), at_line(316, 10, kNoStop), at_line(339, 11), qdi::start(2),
          at_line(475, 20), at_line(365, 21), at_line(330, 22), qdi::end(2), at_line(73, 30, kNoStop),
          at_line(366, 31), at_line(324, 32), at_line(330, 33, kNoStop), at_line(471, 34, kNoStop),
          at_line(473, 35, kNoStop), qdi::end(1)}});
    if (inner_entry) {
      std::vector<qdi::Record>& records = unit.sections[0].records;
      records.insert(records.begin() + 13, at_line(316, 23, kNoStop));
    }
    write("PROG.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    ASSERT_EQ(load("PROG.OBJ"), 0);
    root_ = chain_;
    ASSERT_NE(root_, nullptr);
    inner_ = root_->first_child;
    ASSERT_NE(inner_, nullptr);
  }
  void SetUp() override { load_unit(3); }

  // A location node as the parse leaves it (kind, flags, a second
  // location after it).
  static loc_node* parsed_node(uint8_t kind) {
    auto* node = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0));
    node->kind_code = kLocNodeRecord;
    node->kind = kind;
    node->flags = 0x10;  // GLOBAL
    node->next = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0));
    node->next->kind_code = kLocNodeRecord;
    node->next->kind = 9;
    return node;
  }
  // The statements the location resolved to; every node of it has the
  // location's kind and flags, and the second location follows them.
  static std::vector<uint32_t> resolved(const loc_node* node) {
    std::vector<uint32_t> numbers;
    const uint8_t kind = node->kind, flags = node->flags;
    for (; node != nullptr && node->kind == kind; node = node->next) {
      EXPECT_EQ(node->kind_code, kLocNodeRecord);
      EXPECT_EQ(node->flags, flags);
      if (node->start == nullptr) continue;
      EXPECT_EQ(node->start->route_next, nullptr);
      numbers.push_back(node->start->stmt_no);
    }
    EXPECT_TRUE(node != nullptr && node->kind == 9) << "the next location stays linked after the appended nodes";
    return numbers;
  }
  static code_list* kind_list(std::vector<uint16_t> kinds) {
    auto* list = static_cast<code_list*>(
        svc_alloc(static_cast<uint32_t>(sizeof(uint16_t) * (kinds.size() + 1)), kWorkPool, 1, 0));
    list->count = static_cast<uint16_t>(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) list_codes(list)[i] = kinds[i];
    return list;
  }
  static uint32_t* number_list(std::vector<uint32_t> numbers) {
    auto* list = static_cast<uint32_t*>(
        svc_alloc(static_cast<uint32_t>(sizeof(uint32_t) * (numbers.size() + 4)), kWorkPool, 1, 0));
    list[3] = static_cast<uint32_t>(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) list[4 + i] = numbers[i];
    return list;
  }
  static uint16_t kind_of(const char* keyword) {
    return opr_statement_kind(keyword, static_cast<uint32_t>(std::string(keyword).size()));
  }

  prg_node* root_ = nullptr;
  prg_node* inner_ = nullptr;
};

TEST_F(LocationStatementsTest, EntryLocationsGiveTheStopPointAfterEachCountedEntry) {
  struct row {
    size_t entries;
    bool inner;
    std::vector<uint32_t> statements;
    bool inner_entry = false;
  } rows[] = {
      // The main entry's prologue (3-5) is passed: its code begins at 6;
      // then the secondary entries 8 and 15.
      {3, false, {6, 9, 16}},
      {1, false, {6}},
      {0, false, {6}},  // no count: the main entry still
      {5, false, {6, 9, 16}},
      // The prologue after INNER's entry lies in PROG: INNER's code begins
      // at its entry.
      {3, true, {12}},
      // INNER's secondary entry is passed on the way to PROG's next one.
      {3, false, {6, 9, 17}, true},
  };
  for (const row& r : rows) {
    load_unit(r.entries, r.inner_entry);
    call([&] {
      loc_node* node = parsed_node(2);
      EXPECT_EQ(rec_entry_statements(r.inner ? inner_ : root_, node), 0);
      EXPECT_THAT(resolved(node), ElementsAreArray(r.statements)) << r.entries;
    });
  }
}

TEST_F(LocationStatementsTest, NestedEntriesGiveTheStopPointAfterSecondaryEntryN) {
  struct row {
    bool inner;
    uint32_t n;
    int result;
    std::vector<uint32_t> statements;
  } rows[] = {{false, 2, 0, {9}}, {false, 3, 0, {16}}, {false, 4, 8, {}}, {true, 2, 8, {}}};
  for (const row& r : rows) {
    call([&] {
      loc_node* node = parsed_node(2);
      EXPECT_EQ(rec_nested_entry(r.inner ? inner_ : root_, r.n, node), r.result) << r.n;
      EXPECT_THAT(resolved(node), ElementsAreArray(r.statements)) << r.n;
    });
  }
  for (uint32_t n : {0u, 1u}) {
    EXPECT_EQ(call([&] { rec_nested_entry(root_, n, parsed_node(2)); }), -1);
  }
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "17100"}, told{9999, "17100"}));
}

TEST_F(LocationStatementsTest, ExitLocationsTakeTheProgramsOwnStopPointsOfTheExitKinds) {
  call([&] {
    loc_node* node = parsed_node(3);
    EXPECT_EQ(rec_exit_statements(root_, node), 0);
    EXPECT_THAT(resolved(node), ElementsAre(16u, 17u));  // INNER's GOBACK is not PROG's; 18 is no stop point
    node = parsed_node(3);
    EXPECT_EQ(rec_exit_statements(inner_, node), 0);
    EXPECT_THAT(resolved(node), ElementsAre(13u));  // the walk ends where PROG goes on
  });
}

TEST_F(LocationStatementsTest, KindLocationsExpandVerbsToTheirVariants) {
  struct row {
    std::vector<const char*> keywords;
    bool inner;
    int result;
    std::vector<uint32_t> statements;
  } rows[] = {
      {{"STOP", "ADD"}, false, 0, {6, 7, 16}},
      {{"ADD"}, false, 0, {6, 7}},
      {{"STOP"}, true, 0, {12}},
      {{"MOVE"}, true, 8, {}},
      {{}, false, 8, {}},
  };
  for (const row& r : rows) {
    call([&] {
      loc_node* node = parsed_node(4);
      std::vector<uint16_t> kinds;
      for (const char* k : r.keywords) kinds.push_back(kind_of(k));
      node->stmt_kinds = kind_list(kinds);
      EXPECT_EQ(rec_kind_statements(r.inner ? inner_ : root_, node), r.result);
      EXPECT_THAT(resolved(node), ElementsAreArray(r.statements));
      EXPECT_EQ((node->flags & kLocNoStatement) != 0, r.result == 8);
    });
  }
}

TEST_F(LocationStatementsTest, EveryStatementKeywordExpandsToItselfFirst) {
  struct row {
    std::vector<const char*> keywords;
    std::vector<uint16_t> kinds;
  } rows[] = {
      {{"ADD"}, {302, 303}},           {{"MOVE"}, {339, 340}},      {{"SEARCH"}, {355, 356}},
      {{"STOP"}, {365, 366}},          {{"SUBTRACT"}, {369, 370}},  {{"DISPLAY"}, {313}},
      {{"OTHER"}, {1009}},             {{"END METHOD"}, {434}},
      // Table order, not the order asked for; a kind asked twice twice.
      {{"STOP", "ADD"}, {302, 303, 365, 366}},
      {{"IF", "IF"}, {332, 332}},
  };
  call([&] {
    for (const row& r : rows) {
      std::vector<uint16_t> kinds;
      for (const char* k : r.keywords) kinds.push_back(kind_of(k));
      code_list* expanded = nullptr;
      ASSERT_EQ(rec_expand_kinds(kind_list(kinds), &expanded), 0);
      EXPECT_THAT(std::vector<uint16_t>(list_codes(expanded), list_codes(expanded) + expanded->count),
                  ElementsAreArray(r.kinds))
          << r.keywords.front();
    }
    for (const char* keyword :
         {"ACCEPT", "ADD", "ALTER", "CALL", "CANCEL", "CLOSE", "COMPUTE", "CONTINUE", "DELETE", "DISPLAY", "DIVIDE",
          "EVALUATE", "EXAMINE", "EXIT", "EXIT PERFORM", "EXIT PROGRAM", "GENERATE", "GOBACK", "GO TO", "IF",
          "INITIALIZE", "INITIATE", "INSPECT", "MERGE", "MOVE", "MULTIPLY", "NEXT SENTENCE", "OPEN", "PERFORM",
          "READ", "RELEASE", "RETURN", "REWRITE", "SEARCH", "SET", "SORT", "START", "STOP", "STRING", "SUBTRACT",
          "SUPPRESS", "TERMINATE", "UNLOCK", "UNSTRING", "EXIT SECTION", "EXIT METHOD", "WHEN", "RAISE",
          "END METHOD", "INVOKE", "END-PERFORM", "END PROGRAM", "OTHER", "WRITE"}) {
      const uint16_t kind = kind_of(keyword);
      ASSERT_NE(kind, 0) << keyword;
      code_list* expanded = nullptr;
      ASSERT_EQ(rec_expand_kinds(kind_list({kind}), &expanded), 0);
      ASSERT_GE(expanded->count, 1) << keyword;
      EXPECT_EQ(list_codes(expanded)[0], kind) << keyword;
    }
  });
}

TEST_F(LocationStatementsTest, ListedStatementsInTheProgramsOwnPartThatAreStopPoints) {
  struct row {
    bool inner;
    std::vector<uint32_t> numbers;
    int result;
    std::vector<uint32_t> statements;
  } rows[] = {
      // 12 is INNER's, 18 no stop point, 99 past the table, 0 before it.
      {false, {4, 12, 18, 99, 9, 0}, 0, {4, 9}},
      {true, {12, 13, 6}, 0, {12, 13}},
      {false, {12}, 8, {}},
      {false, {}, 8, {}},
  };
  for (const row& r : rows) {
    call([&] {
      loc_node* node = parsed_node(1);
      node->resolved = number_list(r.numbers);
      EXPECT_EQ(rec_collect_statements(nullptr, node->resolved, r.inner ? inner_ : root_, node), r.result);
      EXPECT_THAT(resolved(node), ElementsAreArray(r.statements));
      EXPECT_EQ((node->flags & kLocNoStatement) != 0, r.result == 8);
    });
  }
}

TEST_F(LocationStatementsTest, AShortageKeepsWhatWasAppendedLinked) {
  constexpr uint32_t kPosition = pool_block_of(sizeof(stmt_pos));
  // Room for one position: the second one fails, the first stays.
  call([&] {
    loc_node* node = parsed_node(2);
    {
      pool_shortage shortage(kWorkPool, kPosition);
      EXPECT_EQ(rec_entry_statements(root_, node), 100);
    }
    EXPECT_THAT(resolved(node), ElementsAre(6u));
  });
  // Room for two positions and no node: the copy whose node failed is
  // given back.
  call([&] {
    loc_node* node = parsed_node(3);
    pool_shortage shortage(kWorkPool, 2 * kPosition);
    EXPECT_EQ(rec_exit_statements(root_, node), 100);
    EXPECT_THAT(resolved(node), ElementsAre(16u));
    EXPECT_NE(svc_alloc(sizeof(stmt_pos), kWorkPool, 0, 0), nullptr);
  });
  // No room for the expanded kinds: nothing appended, no "none" mark.
  call([&] {
    loc_node* node = parsed_node(4);
    node->stmt_kinds = kind_list({302});
    {
      pool_shortage shortage(kWorkPool, 0);
      EXPECT_EQ(rec_kind_statements(root_, node), 100);
    }
    EXPECT_THAT(resolved(node), IsEmpty());
    EXPECT_EQ(node->flags & kLocNoStatement, 0);
  });
  call([&] {
    loc_node* node = parsed_node(1);
    node->resolved = number_list({4, 9});
    {
      pool_shortage shortage(kWorkPool, 0);
      EXPECT_EQ(rec_collect_statements(nullptr, node->resolved, root_, node), 100);
      EXPECT_EQ(rec_nested_entry(root_, 2, node), 100);
    }
    EXPECT_THAT(resolved(node), IsEmpty());
  });
}

}  // namespace
}  // namespace debugengine::testing
