// Where execution stops next: the next-statement walk over conditional
// phrases, scope terminators and performed procedures, and the scope-start
// walk from a stop's code position. Each case is a nested program of one
// unit, its statements given as kinds.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/flow_steps/flow_steps.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/unit_builders.h"

namespace debugengine::testing {
namespace {

constexpr uint8_t kNoStopPoint = 0x10;  // entry byte 0

struct entry {
  uint16_t kind;
  bool stop = true;
  uint16_t offset = 0;
};

qdi::Record record_of(const entry& e, uint32_t line) {
  qdi::Record r = qdi::statement(e.kind, line);
  r.statement.code_offset = e.offset;
  if (!e.stop) r.statement.attributes = kNoStopPoint;
  return r;
}

qdi::Record flow_scope_record(uint32_t first, uint32_t last) {
  std::vector<uint8_t> bytes(16, 0);
  bytes[1] = 1;
  qdi::put32(bytes, 4, first);
  qdi::put32(bytes, 8, last);
  return qdi::data(bytes);
}

// A scope record of program `program`: its first and last statements.
struct scope {
  int16_t program;
  uint32_t first, last;
};

class FlowStepsTest : public DebugInfoTest {
 protected:
  // The unit: the root's own statements, then one nested program per case
  // (IDs from 2); scope records with statement numbers of the whole table.
  // Returns the case programs in order.
  std::vector<prg_node*> build(const std::vector<entry>& own, const std::vector<std::vector<entry>>& cases,
                               const std::vector<scope>& scopes = {},
                               const std::vector<qdi::Record>& labels = {}) {
    qdi::Unit unit;
    unit.programs = {compilation_unit("PROG")};
    std::vector<qdi::Record> table{qdi::start(1)};
    uint32_t line = 1;
    for (const entry& e : own) table.push_back(record_of(e, line++));
    for (size_t i = 0; i < cases.size(); ++i) {
      const auto id = static_cast<int16_t>(i + 2);
      unit.programs.push_back(nested_program(id, "P" + std::to_string(id)));
      table.push_back(qdi::start(id));
      for (const entry& e : cases[i]) table.push_back(record_of(e, line++));
      table.push_back(qdi::end(id));
    }
    table.push_back(qdi::end(1));
    unit.sections.push_back({1, table});
    unit.sections.push_back({2, {segment_bytes(1, 2, 0x100, 1000)}});
    // Each program's scope records in its own part of the list.
    std::vector<qdi::Record> scope_list;
    for (const scope& s : scopes) {
      scope_list.push_back(qdi::start(s.program));
      scope_list.push_back(flow_scope_record(s.first, s.last));
      scope_list.push_back(qdi::end(s.program));
    }
    if (!scope_list.empty()) unit.sections.push_back({13, scope_list});
    if (!labels.empty()) {
      std::vector<qdi::Record> names{qdi::start(1)};
      names.insert(names.end(), labels.begin(), labels.end());
      names.push_back(qdi::end(1));
      unit.sections.push_back({4, names});
    }
    write("PROG.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    EXPECT_EQ(load("PROG.OBJ"), 0);
    root_ = chain_;
    std::vector<prg_node*> programs;
    for (prg_node* p = root_ != nullptr ? root_->first_child : nullptr; p != nullptr; p = p->next)
      programs.push_back(p);
    return programs;
  }

  // One next-statement walk from the program's begin.
  struct walked {
    int result;
    uint16_t kind;       // of the statement reached, 0 none
    uint16_t stop_ready;
    int pending;
  };
  walked next(prg_node* program, flow_walk_state& state) {
    stmt_pos position{};
    int result = -1;
    call([&] { result = rec_build_stmt_list(program, 0, &state, &position); });
    int pending = 0;
    for (pending_scope* s = state.pending; s != nullptr; s = s->next) ++pending;
    return {result, result == 0 ? position.kind : uint16_t{0}, state.stop_ready, pending};
  }

  prg_node* root_ = nullptr;
};

TEST(ScopeTerminators, CloseTheirOwnVerbOnly) {
  struct Row {
    uint16_t kind, last_verb;
    int expected;
  };
  for (const Row& row : {Row{451, 302, 0}, Row{451, 303, 0}, Row{451, 313, 1}, Row{467, 370, 0}, Row{472, 301, 0},
                         Row{474, 301, 1}, Row{433, 438, 0}, Row{456, 0, 1}, Row{462, 346, 1}, Row{301, 0, 0},
                         Row{451, 0, 1}}) {
    EXPECT_EQ(rec_is_terminator(row.kind, row.last_verb), row.expected) << row.kind << " after " << row.last_verb;
  }
}

TEST_F(FlowStepsTest, PhrasesOpenScopesThatTerminatorsClose) {
  const std::vector<prg_node*> p = build(
      {{301}},
      {// ADD, its ON SIZE ERROR phrase, a DISPLAY inside, END-ADD: pushed and popped.
       {{302}, {422, false}, {313}, {451, false}},
       // An inline scope, then ADD directly closed by END-ADD: the scope stays.
       {{318, false}, {302}, {451, false}},
       // The phrase without its verb opens nothing.
       {{313}, {422, false}, {451, false}},
       // A verb that sets stop-ready: the next stop point ends the walk.
       {{404}, {313, false}, {301}, {302}},
       // Begin and end only.
       {}});
  ASSERT_EQ(p.size(), 5u);
  struct Row {
    const char* what;
    walked expected;
  };
  const Row rows[] = {
      {"phrase pushed, terminator popped", {1, 0, 0, 0}},
      {"terminator after its own verb", {1, 0, 0, 1}},
      {"terminator with nothing pending sets stop-ready", {1, 0, 1, 0}},
      {"stop-ready kind", {0, 301, 0, 0}},
      {"no statements", {1, 0, 0, 0}},
  };
  for (size_t i = 0; i < p.size(); ++i) {
    flow_walk_state state{};
    const walked got = next(p[i], state);
    EXPECT_EQ(got.result, rows[i].expected.result) << rows[i].what;
    EXPECT_EQ(got.kind, rows[i].expected.kind) << rows[i].what;
    EXPECT_EQ(got.stop_ready, rows[i].expected.stop_ready) << rows[i].what;
    EXPECT_EQ(got.pending, rows[i].expected.pending) << rows[i].what;
    call([&] { rec_free_pending(&state); });
  }
}

TEST_F(FlowStepsTest, PoppingAllScopesCarriesTheirReachedFlags) {
  const std::vector<prg_node*> p = build({{301}}, {{{1008, false}, {313}}});
  ASSERT_EQ(p.size(), 1u);
  struct Row {
    uint8_t inner, outer;
    walked expected;
  };
  for (const Row& row : {Row{1, 0, {0, 313, 0, 0}}, Row{0, 1, {0, 313, 0, 0}}, Row{0, 0, {1, 0, 0, 0}}}) {
    flow_walk_state state{};
    call([&] {
      for (uint8_t reached : {row.outer, row.inner}) {
        auto* scope = static_cast<pending_scope*>(svc_alloc(sizeof(pending_scope), kSessionPool, 1, 0));
        scope->reached = reached;
        scope->next = state.pending;
        state.pending = scope;
      }
    });
    const walked got = next(p[0], state);
    EXPECT_EQ(got.result, row.expected.result) << int(row.inner) << int(row.outer);
    EXPECT_EQ(got.kind, row.expected.kind);
    EXPECT_EQ(got.pending, 0) << "1008 pops both";
  }
}

// Table entries: 1 begin PROG, 2 301; P2: 3 begin, 4 345, 5 301, 6 end;
// P3: 7 begin, 8 345, 9 301, 10 end; P4: 11 begin, 12 345, 13 301, 14 end.
TEST_F(FlowStepsTest, PerformsFollowTheirScopeRecords) {
  const std::vector<prg_node*> p =
      build({{301}}, {{{345}, {301}}, {{345}, {301}}, {{345}, {301}}},
            // P2's PERFORM: an open procedure (last 0); P3's: a procedure
            // with an end; P4's statement has none anywhere.
            {{2, 4, 0}, {3, 8, 9}});
  ASSERT_EQ(p.size(), 3u);
  struct Row {
    const char* what;
    walked expected;
  };
  const Row rows[] = {
      {"open procedure: stop-ready, then the next stop point", {0, 301, 0, 0}},
      {"procedure with an end: nothing changes", {1, 0, 0, 0}},
      {"no scope record anywhere in the unit", {2, 0, 0, 0}},
  };
  for (size_t i = 0; i < p.size(); ++i) {
    flow_walk_state state{};
    const walked got = next(p[i], state);
    EXPECT_EQ(got.result, rows[i].expected.result) << rows[i].what;
    EXPECT_EQ(got.kind, rows[i].expected.kind) << rows[i].what;
  }
  call([&] {
    EXPECT_EQ(rec_perform_in_nested(p[2], 4), 0) << "another program's list counts";
    EXPECT_EQ(rec_perform_in_nested(p[2], 12), 2);
  });
}

TEST_F(FlowStepsTest, TheNextParagraphStartsAtItsFirstStopPoint) {
  const std::vector<prg_node*> p =
      build({{301}, {473, false}, {302, false}, {313}, {301}}, {},
            {}, {qdi::label("PARA-A", 2, 0), qdi::label("PARA-B", 3, 0)});
  flow_walk_state state{};
  stmt_pos position{};
  int result = -1;
  call([&] {
    rec_get_statement(root_, 2, &position);
    result = rec_build_stmt_list(root_, 1, &state, &position);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(position.stmt_no, 5u) << "PARA-B's first stop point";
  call([&] { result = rec_build_stmt_list(root_, 1, &state, &position); });
  EXPECT_EQ(result, 1) << "no paragraph after PARA-B";
}

// The root: 2 301 +0, 3 473 (no code), 4 302 +0x10, 5 313 +0x20, then a
// nested program whose statements lie at 0x40 and on.
TEST_F(FlowStepsTest, TheScopeStartIsTheFirstStatementAfterTheScopesHead) {
  const std::vector<prg_node*> p = build({{301, true, 0}, {473, false, 0}, {302, true, 0x10}, {313, true, 0x20}},
                                         {{{301, true, 0x40}}, {}}, {},
                                         {qdi::label("PARA-A", 2, 0), qdi::label("PARA-B", 4, 0)});
  ASSERT_EQ(p.size(), 2u);
  struct Row {
    const char* what;
    prg_node* program;
    uint32_t offset;
    int result;
    uint32_t first;
    int64_t reference;
  };
  for (const Row& row : {Row{"after a paragraph head", root_, 0x120, 0, 4, -1},
                         Row{"from the program's begin", root_, 0x100, 0, 2, 0},
                         Row{"another program's offset: no stop point of its own after it", root_, 0x140, 2, 0, 99},
                         Row{"the root's offset from a nested program: retried, again none", p[0], 0x120, 1, 0, 99},
                         Row{"no statements", p[1], 0x100, 1, 0, 99}}) {
    stmt_pos stop{}, found{};
    stop.code_section = 1;
    stop.code_offset = row.offset;
    int64_t reference = 99;
    int result = -1;
    call([&] { result = rec_walk_scopes(row.program, 0, 0, &stop, &found, &reference); });
    EXPECT_EQ(result, row.result) << row.what;
    EXPECT_EQ(found.stmt_no, row.first) << row.what;
    EXPECT_EQ(reference, row.reference) << row.what;
  }
  // A position already found: the next stop point, up to the scope's head.
  stmt_pos stop{}, found{};
  int64_t reference = 0;
  int result = -1;
  call([&] {
    rec_get_statement(root_, 4, &found);
    result = rec_walk_scopes(root_, 0, 0, &stop, &found, &reference);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(found.stmt_no, 5u);
  call([&] { result = rec_walk_scopes(root_, 0, 1, &stop, &found, &reference); });
  EXPECT_EQ(result, 2) << "mode b with a position";
}

}  // namespace
}  // namespace debugengine::testing
