// The chain of statement scopes built from the statement section, and the
// folding of the records that repeat a kind-396 statement.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/tests/debug_info_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DebugInfoScopesTest : public DebugInfoTest {
 protected:
  // Loads a unit whose compilation unit's part holds `statements`.
  void load_statements(std::vector<qdi::Record> statements, uint16_t major = 20) {
    qdi::Unit unit = simple_unit();
    unit.major = major;
    std::vector<qdi::Record>& records = unit.sections[0].records;
    records = {qdi::start(1)};
    records.insert(records.end(), statements.begin(), statements.end());
    records.push_back(qdi::end(1));
    write("PROG.qdi", qdi::unit_bytes(unit));
    set_dirs({dir()});
    load("PROG");
    ASSERT_EQ(units(), 1u);
  }
  // The chain in statement order: kind, line, ordinal, weight.
  std::vector<std::tuple<int32_t, uint32_t, int32_t, int16_t>> chain() {
    std::vector<std::tuple<int32_t, uint32_t, int32_t, int16_t>> out;
    for (scope_record* s = chain_->scopes; s != nullptr; s = s->following)
      out.emplace_back(s->kind, s->line, s->ordinal, s->weight);
    return out;
  }
  // The statement records of the compilation unit's part.
  std::vector<const uint8_t*> statements() {
    std::vector<const uint8_t*> out;
    for (dbi_ref at = chain_->stmt_ref + 24; at < chain_->stmt_end_ref; at += 24)
      out.push_back(dbi_area_address(chain_, at));
    return out;
  }
};

using scope_row = std::tuple<int32_t, uint32_t, int32_t, int16_t>;

TEST_F(DebugInfoScopesTest, AScopeOpensAndClosesAroundItsStatements) {
  // Ordinals: the header 1, the starting switch 2, then one each.
  load_statements({qdi::statement(301, 10), qdi::statement(450, 11), qdi::statement(301, 12),
                   qdi::statement(302, 13), qdi::statement(1003, 14), qdi::statement(301, 15)});
  EXPECT_THAT(chain(), ElementsAre(scope_row{30, 10, 3, 1}, scope_row{10, 11, 4, 1}, scope_row{30, 12, 5, 1},
                                   scope_row{20, 14, 7, 1}));
  scope_record* plain = chain_->scopes;
  scope_record* opener = plain->next;
  scope_record* inner = opener->first_inner;
  scope_record* closing = opener->next;
  EXPECT_EQ(inner, plain->following->following);
  EXPECT_EQ(inner->exit, closing);
  EXPECT_EQ(closing->opener, opener);
  EXPECT_EQ(closing->next, nullptr);
  EXPECT_EQ(get_u16(closing->statement + 2), 1003);
}

TEST_F(DebugInfoScopesTest, AnEmptyScopeHasNoExitRecord) {
  load_statements({qdi::statement(478, 10), qdi::statement(1003, 11)});
  EXPECT_THAT(chain(), ElementsAre(scope_row{10, 10, 3, 1}, scope_row{20, 11, 4, 1}));
  EXPECT_EQ(chain_->scopes->first_inner, nullptr);
  EXPECT_EQ(chain_->scopes->exit, nullptr);
}

TEST_F(DebugInfoScopesTest, AClosingStatementFirstLeavesTheUnitWithoutAChain) {
  load_statements({qdi::statement(301, 9), qdi::statement(1003, 10), qdi::statement(450, 11),
                   qdi::statement(301, 12)});
  EXPECT_EQ(chain_->scopes, nullptr);
  EXPECT_THAT(dialogue::messages, IsEmpty());
}

TEST_F(DebugInfoScopesTest, APlainRecordComesEvery257Statements) {
  std::vector<qdi::Record> many;
  for (uint32_t i = 0; i < 600; ++i) many.push_back(qdi::statement(301, 100 + i));
  // Neither a continuation, nor line 0, nor a kind that is no statement
  // gets one: the counter runs on past them.
  many[257] = qdi::statement(301, 357, 8, true);
  many[258] = qdi::statement(301, 0);
  many[259] = qdi::statement(1005, 359);
  load_statements(many);
  EXPECT_THAT(chain(), ElementsAre(scope_row{30, 100, 3, 1}, scope_row{30, 360, 263, 1}, scope_row{30, 617, 520, 1}));
}

TEST_F(DebugInfoScopesTest, AContinuedOpeningCountsTheStatementsItContinues) {
  load_statements({qdi::statement(301, 20), qdi::statement(302, 21, 8, true), qdi::statement(450, 21, 8, true),
                   qdi::statement(1003, 22)});
  EXPECT_THAT(chain(), ElementsAre(scope_row{30, 20, 3, 1}, scope_row{10, 21, 5, 3}, scope_row{20, 22, 6, 3}));

  // The statement the walk stops at gets a plain record of its own when the
  // last record made is another.
  load_statements({qdi::statement(301, 5), qdi::statement(301, 6), qdi::statement(450, 6, 8, true),
                   qdi::statement(1003, 7)});
  EXPECT_THAT(chain(), ElementsAre(scope_row{30, 5, 3, 1}, scope_row{30, 6, 4, 1}, scope_row{10, 6, 5, 2},
                                   scope_row{20, 7, 6, 2}));

  // A closing statement before it adds the weight of the last record made.
  load_statements({qdi::statement(450, 5), qdi::statement(1003, 6, 8, true), qdi::statement(450, 6, 8, true),
                   qdi::statement(1003, 7)});
  EXPECT_THAT(chain(), ElementsAre(scope_row{10, 5, 3, 1}, scope_row{20, 6, 4, 1}, scope_row{10, 6, 5, 2},
                                   scope_row{20, 7, 6, 2}));
}

TEST_F(DebugInfoScopesTest, RepeatsOfAKind396StatementAreFoldedFrom40_1On) {
  std::vector<qdi::Record> records = {qdi::statement(396, 30, 8), qdi::statement(301, 30, 8), qdi::marker(5),
                                      qdi::statement(302, 30, 8), qdi::statement(303, 31, 12, true),
                                      qdi::statement(396, 40, 8), qdi::statement(301, 40, 8),
                                      qdi::statement(301, 41, 9)};
  for (qdi::Record& r : records) r.statement.file_line = 7, r.statement.identifier = 5;
  records[6].statement.continuation = true;
  load_statements(records, 40);
  std::vector<const uint8_t*> s = statements();
  ASSERT_EQ(s.size(), 8u);  // the scope marker too
  for (int i : {1, 3, 6}) {
    EXPECT_EQ(get_u16(s[i] + 2), 496) << i;
    EXPECT_EQ(s[i][0] & 0x18, 0x18) << i;
  }
  // Taken the continuing column.
  EXPECT_EQ(get_s16(s[1] + 18), 12);
  EXPECT_EQ(get_u32(s[1] + 8), 30u);
  // Its position cleared, its continuation bit too.
  EXPECT_EQ(get_s16(s[6] + 18), 0);
  EXPECT_EQ(get_u32(s[6] + 8), 0u);
  EXPECT_EQ(get_u32(s[6] + 4), 0u);
  EXPECT_EQ(get_u16(s[6] + 14), 0);
  EXPECT_EQ(s[6][0] & 0x20, 0);
  EXPECT_EQ(get_u16(s[4] + 2), 303);
  EXPECT_EQ(get_u16(s[7] + 2), 301);

  load_statements(records, 30);
  EXPECT_EQ(get_u16(statements()[1] + 2), 301);
}

}  // namespace
}  // namespace debugengine::testing
