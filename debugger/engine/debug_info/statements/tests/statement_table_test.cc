// Statement positions read from a unit the reader loaded: filling, stepping,
// the ordinal in a line, lookups by code offset and the names of a
// statement, and statement numbers past the table.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/debug_info/statements/statement_kinds.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/target/tests/test_support.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

qdi::Record placed_statement(uint16_t kind, uint32_t line, uint16_t offset, bool continuation = false, int16_t column = 8) {
  qdi::Record r = qdi::statement(kind, line, column, continuation);
  r.statement.code_offset = offset;
  r.statement.identifier = static_cast<uint16_t>(line);
  return r;
}

// Entries (numbered from the root's begin switch):
//  1 begin PROG        6 begin INNER
//  2 301 line 10 +0    7 313 line 20 +0x20
//  3 339 line 10 +8 (continuation)   8 end INNER
//  4 1005 line 11 (pseudo, no code)  9 365 line 30 +0 (second segment)
//  5 345 line 12 +0x10             10 begin EMPTY, 11 end EMPTY, 12 end PROG
// Segments: section 1 from entry 2 at base 0x100; section 2 from entry 9 at
// base 0x200.
class StatementTableTest : public DebugInfoTest {
 protected:
  StatementTableTest() {
    qdi::Unit unit;
    qdi::Program cu = compilation_unit("PROG");
    qdi::Program inner;
    inner.record_kind = 22;
    inner.id = 2;
    inner.name = "INNER";
    qdi::Program empty = inner;
    empty.id = 3;
    empty.name = "EMPTY";
    unit.programs = {cu, inner, empty};
    unit.sections.push_back({1,
                             {qdi::start(1), placed_statement(301, 10, 0), placed_statement(339, 10, 8, true),
                              placed_statement(1005, 11, 0), placed_statement(345, 12, 0x10), qdi::start(2),
                              placed_statement(313, 20, 0x20), qdi::end(2), placed_statement(365, 30, 0), qdi::start(3),
                              qdi::end(3), qdi::end(1)}});
    unit.sections.push_back({2, {segment_bytes(1, 2, 0x100, 1000), segment_bytes(2, 9, 0x200, 2000)}});
    unit.sections.push_back({4,
                             {qdi::start(1), qdi::label("SEC-1", 2, 0x20), qdi::label("PARA-A", 2, 0),
                              qdi::label("PARA-B", 5, 0), qdi::end(1)}});
    write("PROG.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    EXPECT_EQ(load("PROG.OBJ"), 0);
    root_ = chain_;
    inner_ = root_ != nullptr ? root_->first_child : nullptr;
    empty_ = inner_ != nullptr ? inner_->next : nullptr;
  }
  static std::string text(const name_record* name) {
    return name == nullptr ? "-" : std::string(name_bytes(name), name->length);
  }

  prg_node* root_ = nullptr;
  prg_node* inner_ = nullptr;
  prg_node* empty_ = nullptr;
};

TEST_F(StatementTableTest, SteppingWalksTheWholeUnitAndCountsStatementsInALine) {
  ASSERT_NE(inner_, nullptr);
  struct seen {
    uint32_t stmt_no;
    uint16_t kind;
    int32_t in_line;
    uint32_t line;
    int16_t column;
    void* program;
    bool operator==(const seen&) const = default;
  };
  std::vector<seen> steps;
  stmt_pos position{};
  position.program = root_;
  int result = 0;
  call([&] {
    while ((result = rec_locate_statement(&position)) == 0)
      steps.push_back({position.stmt_no, position.kind, position.in_line, position.line, position.column,
                       position.program});
  });
  EXPECT_EQ(result, 4);
  // The pseudo entry keeps the line state and marks its changed line.
  EXPECT_THAT(steps, ElementsAre(seen{2, 301, 1, 10, 8, root_}, seen{3, 339, 2, 10, 8, root_},
                                 seen{4, 1005, 2, 10, 32767, root_}, seen{5, 345, 1, 12, 8, root_},
                                 seen{7, 313, 1, 20, 8, inner_}, seen{9, 365, 1, 30, 8, root_}));
  stmt_pos direct{};
  call([&] { EXPECT_EQ(rec_get_statement(root_, 3, &direct), 1); });
  EXPECT_EQ(direct.in_line, 2);
  EXPECT_EQ(direct.tag, kPositionTag);
  EXPECT_EQ(direct.code_offset, 0x108u);
  EXPECT_EQ(direct.stmt_id, 1010u);
  EXPECT_EQ(direct.attr, 0x02);  // continuation
  EXPECT_EQ(direct.code_section, 1);
}

TEST_F(StatementTableTest, StatementNumbersPastTheTableAreNone) {
  ASSERT_NE(root_, nullptr);
  stmt_pos position{};
  call([&] {
    EXPECT_EQ(rec_get_statement(root_, 13, &position), 0);
    EXPECT_EQ(rec_get_statement(root_, 0xFFFFFFFFu, &position), 0);
    EXPECT_EQ(rec_stmt_entry(root_, 0), nullptr);
    EXPECT_NE(rec_stmt_entry(root_, 10), nullptr);
    EXPECT_EQ(rec_program_of_stmt(root_, 1000), nullptr);
    position.program = root_;
    position.stmt_no = 500;
    EXPECT_EQ(rec_locate_statement(&position), 4);
  });
  EXPECT_EQ(position.stmt_no, 500u);
}

TEST_F(StatementTableTest, ProgramsOfStatements) {
  ASSERT_NE(inner_, nullptr);
  call([&] {
    EXPECT_EQ(rec_program_of_stmt(root_, 7), inner_);
    EXPECT_EQ(rec_program_of_stmt(root_, 5), root_);
    EXPECT_EQ(rec_program_of_stmt(root_, 9), root_);  // after the nested part
    EXPECT_EQ(rec_stmt_in_program(root_, 5), 1);
    EXPECT_EQ(rec_stmt_in_program(root_, 7), 0);
    EXPECT_EQ(rec_stmt_in_program(inner_, 7), 1);
  });
  EXPECT_EQ(call([&] { rec_program_of_stmt(inner_, 7); }), -1);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "17999"}));
}

TEST_F(StatementTableTest, CodeOffsetsFindTheirStatement) {
  ASSERT_NE(inner_, nullptr);
  struct row {
    int16_t section;
    uint32_t offset;
    int result;
    uint32_t stmt_no;
    bool inside;  // request bit 0x40
  } rows[] = {
      {1, 0x108, 0, 3, false},  // exact
      {1, 0x10C, 0, 3, true},   // between two statements: the earlier
      {1, 0x100, 0, 2, false},  // offset 0 at the first segment's nonzero base
      {1, 0x120, 0, 7, false},
      {2, 0x200, 0, 9, false},  // offset 0 at a new segment base
      {2, 0x1FF, 0, 7, true},   // before the section's first statement: the previous section's last
      {1, 0x50, 1, 0, false},   // before any code
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.offset);
    stmt_pos position{};
    int result = -1;
    call([&] { result = rec_stmt_by_offset(root_, r.section, r.offset, &position); });
    EXPECT_EQ(result, r.result);
    if (r.result != 0) continue;
    EXPECT_EQ(position.stmt_no, r.stmt_no);
    EXPECT_EQ((position.request & kOffsetInside) != 0, r.inside);
    svc_free_position(&position);
  }
  call([&] {
    EXPECT_EQ(rec_offset_valid(root_, 0, 4), 0);  // a pseudo entry without code
    EXPECT_EQ(rec_offset_valid(root_, 0, 9), 1);
    EXPECT_EQ(rec_offset_valid(root_, 8, 3), 1);
  });
}

TEST_F(StatementTableTest, NamesComeFromTheProgramsNameRecords) {
  ASSERT_NE(root_, nullptr);
  struct row {
    uint32_t stmt;
    int result;
    const char* section;
    const char* paragraph;
  } rows[] = {
      {2, 0, "SEC-1", "PARA-A"},
      {5, 0, "SEC-1", "PARA-B"},  // a paragraph takes the last section passed
      {3, 1, "-", "-"},
  };
  for (const row& r : rows) {
    stmt_pos position{};
    int result = -1;
    call([&] { result = rec_stmt_names(root_, r.stmt, &position); });
    EXPECT_EQ(result, r.result) << r.stmt;
    EXPECT_EQ(text(position.section_name), r.section);
    EXPECT_EQ(text(position.paragraph_name), r.paragraph);
    svc_free_position(&position);
  }
}

TEST_F(StatementTableTest, NextStopPointsStayInTheirProgramAndStopAtTheLimit) {
  ASSERT_NE(empty_, nullptr);
  stmt_pos s3 = {}, s5 = {};
  call([&] {
    rec_get_statement(root_, 3, &s3);
    rec_get_statement(root_, 5, &s5);
  });
  struct row {
    const stmt_pos* from;
    const stmt_pos* to;
    int mode;
    int result;
    uint32_t stmt_no;
  } rows[] = {
      {nullptr, nullptr, kOwnStatements, 0, 2},
      {&s5, nullptr, kOwnStatements, 4, 9},  // INNER's statement passed; 9 is the limit
      {&s5, nullptr, kAnyProgram, 0, 7},
      {&s3, &s3, kOwnStatements, 8, 0},      // the limit is passed at once
  };
  for (const row& r : rows) {
    stmt_pos found{};
    int result = -1;
    call([&] { result = rec_next_statement(root_, r.from, r.to, r.mode, &found); });
    EXPECT_EQ(result, r.result);
    EXPECT_EQ(found.stmt_no, r.stmt_no);
  }
  EXPECT_EQ(call([&] {
              stmt_pos found{};
              rec_next_statement(root_, &s5, &s3, kOwnStatements, &found);
            }),
            -1);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "17050"}));
  stmt_pos last{}, first{};
  call([&] {
    EXPECT_EQ(rec_first_statement(inner_, &last), 1);
    EXPECT_EQ(rec_has_statements(inner_, &first), 1);
  });
  EXPECT_EQ(last.stmt_no, 9u);  // the unit's last stop point
  EXPECT_EQ(first.stmt_no, 2u);
}

TEST_F(StatementTableTest, AProgramWithoutStatements) {
  ASSERT_NE(empty_, nullptr);
  stmt_pos position{};
  position.program = empty_;
  call([&] {
    EXPECT_EQ(rec_locate_statement(&position), 4);
    stmt_pos found{};
    EXPECT_EQ(rec_next_statement(empty_, nullptr, nullptr, kOwnStatements, &found), 8);
    EXPECT_EQ(rec_stmt_by_offset(empty_, 1, 0x100, &found), 1);
  });
}

// The statements of a unit lie where the labels of libstatementlabels.so
// are: one segment whose base is the first label's offset in the code.
class LabelledStatementsTest : public DebugInfoTest {
 protected:
  static uint32_t offset_of(const char* label) {
    return static_cast<uint32_t>(dbgtarget_test::nm_value(ENGINE_STATEMENT_LABELS, label) -
                                 dbgtarget_test::nm_value(ENGINE_STATEMENT_LABELS, "$STMTS.CODE"));
  }

  static constexpr const char* kLabels[] = {"stmt_move", "stmt_add", "stmt_display"};

  // Loads a unit of one statement per label, of the given kinds.
  void load_labelled(const uint16_t (&kinds)[3]) {
    const uint32_t base = offset_of(kLabels[0]);
    ASSERT_EQ(base, 0x10u) << "nm must list the labels";
    qdi::Unit unit;
    unit.programs = {compilation_unit("STMTS")};
    qdi::Section statements{1, {qdi::start(1)}};
    for (int i = 0; i < 3; ++i)
      statements.records.push_back(placed_statement(kinds[i], 10, static_cast<uint16_t>(offset_of(kLabels[i]) - base)));
    statements.records.push_back(qdi::end(1));
    unit.sections = {statements, {2, {segment_bytes(1, 2, base, 0)}}};
    write("stmts.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    ASSERT_EQ(load("stmts.OBJ"), 0);
    ASSERT_NE(chain_, nullptr);
  }
};

TEST_F(LabelledStatementsTest, CodeOffsetsOfTheLabelsFindTheirStatements) {
  load_labelled({301, 301, 301});
  ASSERT_NE(chain_, nullptr);
  const auto& labels = kLabels;
  const uint32_t base = offset_of(labels[0]);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(labels[i]);
    for (uint32_t past : {0u, 1u}) {
      stmt_pos position{};
      call([&] { EXPECT_EQ(rec_stmt_by_offset(chain_, 1, offset_of(labels[i]) + past, &position), 0); });
      EXPECT_EQ(position.stmt_no, i + 2);
      EXPECT_EQ(position.code_offset, offset_of(labels[i]));
      EXPECT_EQ((position.request & kOffsetInside) != 0, past == 1);
    }
  }
  stmt_pos before{};
  call([&] { EXPECT_EQ(rec_stmt_by_offset(chain_, 1, base - 1, &before), 1); });
}

TEST_F(LabelledStatementsTest, TheKindBeforeACodePositionLooksBackToTheNearestScopeKind) {
  struct row {
    uint16_t kinds[3];
    int result;
  } rows[] = {{{382, 339, 301}, 1}, {{404, 339, 301}, 0}, {{382, 376, 301}, 0}, {{301, 301, 382}, 1}};
  for (const row& r : rows) {
    load_labelled(r.kinds);
    ASSERT_NE(chain_, nullptr);
    int result = -1;
    call([&] { result = rec_scope_kind_before(chain_, 1, offset_of("stmt_display") + 1); });
    EXPECT_EQ(result, r.result) << r.kinds[0] << " " << r.kinds[1];
  }
}

TEST(StatementKindsTest, ReportedKindsAndVerbs) {
  struct row {
    uint16_t kind;
    uint16_t reported;
    int verb;
  } rows[] = {{301, 301, 1}, {303, 302, 1}, {340, 339, 1}, {376, 0, 1}, {427, 426, 0},
              {1009, 1009, 1}, {1006, 0, 0}, {399, 0, 1}, {404, 404, 1}};
  for (const row& r : rows) {
    EXPECT_EQ(rec_reported_kind(r.kind), r.reported) << r.kind;
    EXPECT_EQ(rec_is_verb_kind(r.kind), r.verb) << r.kind;
  }
}

}  // namespace
}  // namespace debugengine::testing
