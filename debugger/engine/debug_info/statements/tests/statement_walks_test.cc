// Walks around one statement: its include route, the real statement behind
// a program entry or end, a program's first and last statements, and the
// scope, source-file and code-range records.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/query_units.h"  // the statement attribute bits

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// Sets the attribute byte after qdi::statement has built the record, so whatever that helper put
// there is replaced. The entries made without this helper are the begin, the end and the two entry
// points, 475 and 316.
qdi::Record flagged(uint16_t kind, uint32_t line, uint8_t attributes) {
  qdi::Record r = qdi::statement(kind, line);
  r.statement.attributes = attributes;
  return r;
}

// Makes a raw record of `length` zero bytes and then writes values at byte offsets. The 32-bit
// words go in first, so a 16-bit value placed on the same bytes would win.
qdi::Record bytes_record(uint32_t length, std::initializer_list<std::pair<size_t, uint32_t>> words32,
                         std::initializer_list<std::pair<size_t, uint16_t>> words16) {
  std::vector<uint8_t> out(length, 0);
  for (auto [at, v] : words32) qdi::put32(out, at, v);
  for (auto [at, v] : words16) qdi::put16(out, at, v);
  return qdi::data(out);
}

// Entries: 1 begin; 2 the main entry (475) line 5; 3 an inclusion (120) of text
// holding 4, an inner inclusion (250) of text holding 5, the statement
// (339); 6 and 7 the two ends of included text; 8 a program entry (1006);
// 9 a secondary entry (316) line 11; 10 a program end (1007); 11 end.
class StatementWalksTest : public DebugInfoTest {
 protected:
  StatementWalksTest() {
    qdi::Unit unit;
    unit.programs = {compilation_unit("PROG")};
    // Entry numbers are positions in this list, counted from 1 at the begin record. Inserting or
    // removing a record shifts the numbers that every test relies on.
    unit.sections.push_back(
        {1,
         {qdi::start(1), qdi::statement(475, 5), flagged(120, 6, kNoStop), flagged(250, 7, kNoStop | kIncluded),
          flagged(339, 8, kNoStop | kIncluded), flagged(1003, 8, kNoStop | kIncluded), flagged(1003, 8, kNoStop),
          flagged(1006, 9, kNoStop), qdi::statement(316, 11), flagged(1007, 12, kNoStop), qdi::end(1)}});
    // Source-file records differ in size: the 16-bit value at offset 8 is the record's own length,
    // 12 and then 16. The first word, 1 or 2, tells the test which record it got.
    unit.sections.push_back({10, {bytes_record(12, {{0, 1}}, {{8, 12}}), bytes_record(16, {{0, 2}}, {{8, 16}})}});
    // Two nested scopes: depth 1 with bounds 2 and 9, and depth 2 with bounds 3 and 7. The value
    // 0x0100 leaves its 1 in byte 1, where the test reads the depth.
    unit.sections.push_back({13,
                             {qdi::start(1), bytes_record(16, {{4, 2}, {8, 9}}, {{0, 0x0100}}),
                              bytes_record(16, {{4, 3}, {8, 7}}, {{0, 0x0200}}), qdi::end(1)}});
    // One 40-byte record holding two 16-byte ranges, at offsets 8 and 24: section 1 from 0x100 up
    // to 0x200, and section 2 from 0 up to 0x10.
    unit.sections.push_back({16,
                             {qdi::start(1),
                              bytes_record(40, {{12, 0x100}, {16, 0x200}, {28, 0}, {32, 0x10}},
                                           {{2, 40}, {4, 1}, {8, 1}, {10, 1}, {24, 2}, {26, 2}}),
                              qdi::end(1)}});
    write("PROG.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    // A constructor cannot use the ASSERT macros, so a failed load does not stop here. Each test
    // therefore checks root_ before using it.
    EXPECT_EQ(load("PROG.OBJ"), 0);
    root_ = chain_;
  }
  // Drops the lookup's result and starts from a zeroed position, so a wrong entry number shows up
  // only in the caller's later expectations.
  stmt_pos at(uint32_t n) {
    stmt_pos position{};
    call([&] { rec_get_statement(root_, n, &position); });
    return position;
  }
  prg_node* root_ = nullptr;
};

TEST_F(StatementWalksTest, AStatementInTwoInclusionsCopiesWithARouteOfThree) {
  ASSERT_NE(root_, nullptr);
  stmt_pos statement = at(5);
  stmt_pos* route = nullptr;
  call([&] { EXPECT_EQ(rec_copy_position(&statement, &route), 0); });
  std::vector<uint32_t> numbers;
  // The copied chain runs from the outermost include statement inward and ends with the statement
  // itself.
  for (stmt_pos* p = route; p != nullptr; p = p->route_next) numbers.push_back(p->stmt_no);
  EXPECT_THAT(numbers, ElementsAre(3u, 4u, 5u));
  call([&] { pos_free_chain(route); });
  // A statement of the main text stands alone.
  stmt_pos plain = at(9);
  call([&] { EXPECT_EQ(rec_copy_position(&plain, &route), 0); });
  EXPECT_EQ(route->route_next, nullptr);
  call([&] { pos_free_chain(route); });
  stmt_pos routed = at(9);
  // Two inputs that cannot be copied: a position that already has a route, and one whose statement
  // number is 0. The lambdas discard the function's result, so the -1 comes from call().
  routed.route_next = &plain;
  stmt_pos unnumbered{};
  unnumbered.program = root_;
  EXPECT_EQ(call([&] { rec_copy_position(&routed, &route); }), -1);
  EXPECT_EQ(call([&] { rec_copy_position(&unnumbered, &route); }), -1);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "17060"}, told{9999, "17061"}));
}

TEST_F(StatementWalksTest, ProgramEntryAndEndReportTheStopPointBefore) {
  ASSERT_NE(root_, nullptr);
  struct row {
    uint32_t pseudo;
    uint16_t kind;
    uint32_t reported;
  } rows[] = {{8, 1006, 2}, {10, 1007, 9}};
  for (const row& r : rows) {
    stmt_pos pseudo = at(r.pseudo);
    EXPECT_EQ(pseudo.kind, r.kind);
    stmt_pos real{};
    call([&] { EXPECT_EQ(rec_real_statement_before(&pseudo, &real), 1); });
    EXPECT_EQ(real.stmt_no, r.reported) << r.kind;
  }
  // Nothing before the program's first statement: the walk would leave
  // the program through its begin switch.
  stmt_pos opening = at(2), real{};
  EXPECT_EQ(call([&] { rec_real_statement_before(&opening, &real); }), -1);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "17090"}));
  stmt_pos first{}, last{};
  // Given the program node instead of a position, the two walks yield the program's first and last
  // statements. The third call comes last because it receives the position the first one filled.
  call([&] {
    EXPECT_EQ(rec_following_statement(root_, &first), 1);
    EXPECT_EQ(rec_prev_statement(root_, &last), 1);
    EXPECT_EQ(rec_within_program(root_, &first), 0);
  });
  EXPECT_EQ(first.stmt_no, 2u);
  EXPECT_EQ(last.stmt_no, 9u);  // the program end (kind 1007) is not a statement
}

TEST_F(StatementWalksTest, EntryPointsByOrdinal) {
  ASSERT_NE(root_, nullptr);
  stmt_pos main_entry = at(2);
  // Without a start, ordinals 0 and 1 both mean the first entry point, and 3 is past the last.
  // Starting from the main entry, 0 gives the next one, entry 9, and 1 finds nothing. A miss
  // answers 8 and leaves the position zeroed.
  struct row {
    uint32_t n;
    const stmt_pos* from;
    int result;
    uint32_t stmt_no;
  } rows[] = {{0, nullptr, 0, 2}, {1, nullptr, 0, 2}, {2, nullptr, 0, 9}, {3, nullptr, 8, 0},
              {0, &main_entry, 0, 9}, {1, &main_entry, 8, 0}};
  for (const row& r : rows) {
    stmt_pos found{};
    int result = -1;
    call([&] { result = rec_find_entry_point(root_, r.n, r.from, &found); });
    EXPECT_EQ(result, r.result) << r.n;
    EXPECT_EQ(found.stmt_no, r.stmt_no) << r.n;
  }
  stmt_pos numbered{};
  // The number is not an entry number: 2 gives entry 9, the second entry after the begin that is
  // built without kNoStop, and 5 is too high.
  call([&] { EXPECT_EQ(rec_stmt_by_number(root_, 2, &numbered), 0); });
  EXPECT_EQ(numbered.stmt_no, 9u);
  call([&] { EXPECT_EQ(rec_stmt_by_number(root_, 5, &numbered), 1); });
}

TEST_F(StatementWalksTest, ScopeSourceFileAndCodeRangeRecords) {
  ASSERT_NE(root_, nullptr);
  // Statement 5 lies in both scopes and gets the deeper one. With `exact` 0 a scope's opening
  // statement is not inside it, so 2 finds nothing; with `exact` 1 only the opening statement
  // matches, so 3 is found and 4 is not.
  struct scope_row {
    uint32_t stmt;
    int exact;
    int result;
    uint8_t depth;
  } scopes[] = {{5, 0, 1, 2}, {8, 0, 1, 1}, {3, 1, 1, 2}, {2, 0, 0, 0}, {4, 1, 0, 0}};
  for (const scope_row& r : scopes) {
    stmt_pos position = at(r.stmt);
    uint8_t record[16] = {};
    EXPECT_EQ(rec_paragraph_name(&position, r.exact, record), r.result) << r.stmt;
    EXPECT_EQ(record[1], r.depth) << r.stmt;
  }
  // File numbers count from 1. Zero, negative numbers and numbers past the last record answer 1
  // and leave the pointer null.
  struct file_row {
    int32_t n;
    int result;
    uint32_t first_word;
  } files[] = {{1, 0, 1}, {2, 0, 2}, {3, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
  for (const file_row& r : files) {
    uint8_t* record = nullptr;
    call([&] { EXPECT_EQ(rec_source_file(root_, r.n, &record), r.result) << r.n; });
    if (r.result == 0) {
      // Compares only the lowest byte of the record's first word, which is enough while the values
      // stay below 256.
      EXPECT_EQ(record[0], r.first_word);
    } else {
      EXPECT_EQ(record, nullptr);
    }
  }
  // The end offset is exclusive: 0x1FF is in the first range, 0x200 is not. A miss still answers
  // 0, so only the null entry tells it from a hit.
  struct range_row {
    int16_t section;
    uint32_t offset;
    bool found;
  } ranges[] = {{1, 0x100, true}, {1, 0x1FF, true}, {1, 0x200, false}, {2, 0x5, true}, {3, 0x5, false}};
  for (const range_row& r : ranges) {
    uint8_t* entry = nullptr;
    call([&] { EXPECT_EQ(rec_code_range(root_, r.section, r.offset, &entry), 0); });
    EXPECT_EQ(entry != nullptr, r.found) << r.section << " " << r.offset;
  }
}

}  // namespace
}  // namespace debugengine::testing
