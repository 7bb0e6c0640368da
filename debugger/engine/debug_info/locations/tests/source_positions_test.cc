// Source positions resolved to statements: by line, file line, file number,
// identifier, column and ordinal, along the scope chain and level by level
// through included text, and by paragraph and section name.
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/query_units.h"  // the statement attribute bits
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

struct source_statement {
  uint16_t kind;
  uint32_t line, file_line;
  int16_t file, column;
  bool continuation;
  uint16_t identifier;
  uint8_t attributes;
};

qdi::Record record_of(const source_statement& s) {
  qdi::Record r = qdi::statement(s.kind, s.line, s.column, s.continuation);
  r.statement.file_line = s.file_line;
  r.statement.file = s.file;
  r.statement.identifier = s.identifier;
  r.statement.attributes = s.attributes;
  return r;
}

// Entries (from the root's begin switch), line / file line / file / column:
//  2 301 10/10/0/8          9 345 14/13/0/8
//  3 302 10/10/0/20 (cont)  10 301 15/14/0/8
//  4 339 11/11/0/8          11 7, 12 1001 line 16; 13 313 line 17
//  5 450 12/12/0/8 (COPY)   14 7, 15 302 line 19
//  6 313 13/10/1/12         16 339 30/30/0/8, 17 450 30/30/0/20 (cont),
//  7 339 13/11/1/30 (cont)     18 313 1/1/2/12, 19 1003, 20 302 30/30/0/40 (cont):
//  8 1003 13/11/1/0 (end       a line holding copied text between two statements
//    of the copied text)    21 7, 22 1001 line 31; 23 end
// Identifiers are ten times the entry number. The scope chain: plain 2,
// opening 5 (inside: plain 6), closing 8, plain 16, opening 17 (inside:
// plain 18), closing 19.
// Names: SEC-1 (section) and PARA-A at 2; SEC-2 (grouped section) and a
// grouped PARA-A at 9; PARA-B at 10, PARA-C at 11; SEC-3 (section) and
// PARA-F (name flag) at 13; PARA-D at 14, PARA-E at 21; LOST at 99.
class SourcePositionsTest : public DebugInfoTest {
 protected:
  void SetUp() override {
    constexpr uint8_t kText = kIncluded, kPseudo = kNoStop;
    const source_statement statements[] = {
        {301, 10, 10, 0, 8, false, 20, 0},       {302, 10, 10, 0, 20, true, 30, 0},
        {339, 11, 11, 0, 8, false, 40, 0},       {450, 12, 12, 0, 8, false, 50, 0},
        {313, 13, 10, 1, 12, false, 60, kText},  {339, 13, 11, 1, 30, true, 70, kText},
        {1003, 13, 11, 1, 0, false, 0, kText | kPseudo},
        {345, 14, 13, 0, 8, false, 90, 0},       {301, 15, 14, 0, 8, false, 100, 0},
        {7, 16, 15, 0, 8, false, 0, kPseudo},    {1001, 16, 15, 0, 0, false, 0, kPseudo},
        {313, 17, 16, 0, 8, false, 130, 0},      {7, 18, 17, 0, 8, false, 0, kPseudo},
        {302, 19, 18, 0, 8, false, 150, 0},
        {339, 30, 30, 0, 8, false, 160, 0},      {450, 30, 30, 0, 20, true, 170, 0},
        {313, 1, 1, 2, 12, false, 180, kText},   {1003, 1, 1, 2, 0, false, 0, kText | kPseudo},
        {302, 30, 30, 0, 40, true, 200, 0},
        {7, 31, 31, 0, 8, false, 0, kPseudo},    {1001, 31, 31, 0, 0, false, 0, kPseudo},
    };
    qdi::Unit unit;
    unit.programs = {compilation_unit("PROG")};
    qdi::Section table{1, {qdi::start(1)}};
    for (const source_statement& s : statements) table.records.push_back(record_of(s));
    table.records.push_back(qdi::end(1));
    unit.sections.push_back(table);
    unit.sections.push_back(program_section(
        4, 1,
        {qdi::label("SEC-1", 2, 0x20), qdi::label("PARA-A", 2, 0), qdi::label("SEC-2", 9, 0x30),
         qdi::label("PARA-A", 9, 0x10), qdi::label("PARA-B", 10, 0), qdi::label("PARA-C", 11, 0),
         qdi::label("SEC-3", 13, 0x20), qdi::label("PARA-F", 13, 0x40),
         qdi::label("PARA-D", 14, 0), qdi::label("PARA-E", 21, 0), qdi::label("LOST", 99, 0)}));
    write("PROG.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    ASSERT_EQ(load("PROG.OBJ"), 0);
    root_ = chain_;
    ASSERT_NE(root_, nullptr);
    ASSERT_NE(root_->scopes, nullptr);
  }

  static name_record* name(const char* text, uint8_t flag = 0) {
    return svc_make_name(static_cast<uint16_t>(std::string(text).size()), flag, text, 0);
  }
  // The paragraph or section name record's statement, 0 for none.
  static uint32_t statement_of(const uint8_t* record) { return record == nullptr ? 0 : get_u32(record + 4); }

  prg_node* root_ = nullptr;
};

// One level of a request: the number goes into the field the mode
// compares, 999 into the other two.
struct level {
  uint16_t flags;
  uint32_t number;
  int16_t file_no = 0;
  int16_t column = 0;
  int32_t in_line = 0;
};

std::vector<stmt_pos> route_of(uint16_t mode, const std::vector<level>& levels) {
  std::vector<stmt_pos> route(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const level& l = levels[i];
    stmt_pos& p = route[i];
    p.tag = 0x600;
    p.request = l.flags;
    p.file_line = mode == 0 ? l.number : 999;
    p.line = mode == 1 ? l.number : 999;
    p.stmt_id = mode >= 8 ? l.number : 999;
    p.file_no = l.file_no;
    p.column = l.column;
    p.in_line = l.in_line;
  }
  for (size_t i = 0; i + 1 < route.size(); ++i) route[i].route_next = &route[i + 1];
  return route;
}

TEST_F(SourcePositionsTest, PositionsByNumberColumnOrdinalAndRoute) {
  struct row {
    const char* what;
    uint16_t mode;
    std::vector<level> route;
    int result;
    uint32_t statement = 0;
    int32_t in_line = 0;  // checked when not 0
  } rows[] = {
      // Level by level: the main text is level 1.
      {"a line", 1, {{0, 11}}, 0, 4},
      {"a file line of the main text, not of the copied one", 0, {{0, 10}}, 0, 2},
      {"a line of copied text without its route", 1, {{0, 13}}, 16},
      {"a column after the second statement's start", 0, {{0, 10, 0, 25}}, 0, 3},
      {"a column before it", 0, {{0, 10, 0, 15}}, 0, 2},
      {"ordinal 2", 1, {{0x08, 10, 0, 0, 2}}, 0, 3, 2},
      {"ordinal 3 of a line of two", 1, {{0x08, 10, 0, 0, 3}}, 16},
      {"ordinal 0 is the first", 1, {{0x08, 10, 0, 0, 0}}, 0, 2},
      {"route by file lines", 0, {{0, 12}, {0, 11}}, 0, 7},
      {"route through a statement that includes nothing", 0, {{0, 11}, {0, 10}}, 4},
      // Copied text between two statements of a line is passed as a whole.
      {"the second statement of a line with copied text", 1, {{0x08, 30, 0, 0, 2}}, 0, 20},
      {"a column after the copied text", 0, {{0, 30, 0, 45}}, 0, 20},
      {"a column inside the copying statement", 0, {{0, 30, 0, 25}}, 0, 17},
      {"along the scope chain, after the copied text", 1, {{0, 30, 0, 40}}, 0, 20},
      {"a route through a copy in the line", 1, {{0, 30, 0, 20}, {0, 1, 0, 12}}, 0, 18},
      {"a route through a copy found by a scan", 1, {{0, 30, 0, 25}, {0, 1, 0, 12}}, 0, 18},
      {"route to a file line past the copied text", 0, {{0, 12}, {0, 99}}, 16},
      {"route, the inner level without a column", 1, {{0, 12, 0, 8}, {0, 13}}, 0, 6},
      // By number and file number: mode 0 file lines, mode 1 lines.
      {"file line 10 of file 1", 0, {{0x02, 10, 1}}, 0, 6},
      {"file line 10 of file 0", 0, {{0x02, 10, 0}}, 0, 2},
      {"line 13 of file 1", 1, {{0x02, 13, 1}}, 0, 6},
      {"line 13 of file 0", 1, {{0x02, 13, 0}}, 16},
      {"line 10 of file 1", 1, {{0x02, 10, 1}}, 16},
      {"the second of line 13 in file 1", 1, {{0x02 | 0x08, 13, 1, 0, 2}}, 0, 7, 2},
      {"a third of line 13 passes the copied text's end", 1, {{0x02 | 0x08, 13, 1, 0, 3}}, 16},
      // Identifiers: 8 and 10 by a plain scan, 9 level by level.
      {"identifier, plain scan", 8, {{0, 60}}, 0, 6},
      {"identifier, plain scan too", 10, {{0, 70}}, 0, 7},
      {"identifier of copied text without its route", 9, {{0, 60}}, 16},
      {"identifier with its route", 9, {{0, 50}, {0, 60}}, 0, 6},
      // Along the scope chain: mode 1 with a column at every level.
      {"a scope record's own place", 1, {{0, 10, 0, 8}}, 0, 2, 1},
      {"a column before the line's first statement", 1, {{0, 10, 0, 5}}, 0, 2, 1},
      {"a column inside the first statement", 1, {{0, 10, 0, 15}}, 0, 2, 1},
      {"the second statement's column", 1, {{0, 10, 0, 20}}, 0, 3, 2},
      {"route to the second statement of copied text", 1, {{0, 12, 0, 8}, {0, 13, 0, 30}}, 0, 7, 2},
      {"route into the first one", 1, {{0, 12, 0, 8}, {0, 13, 0, 20}}, 0, 6, 1},
      {"route whose including statement is found by a scan", 1, {{0, 12, 0, 10}, {0, 13, 0, 12}}, 0, 6, 1},
      {"route through a statement that includes nothing", 1, {{0, 10, 0, 8}, {0, 13, 0, 30}}, 4},
  };
  for (const row& r : rows) {
    std::vector<stmt_pos> route = route_of(r.mode, r.route);
    const std::vector<stmt_pos> asked = route;
    int result = -1;
    call([&] { result = rec_line_to_statement(root_, r.mode, route.data()); });
    EXPECT_EQ(result, r.result) << r.what;
    const stmt_pos& last = route.back();
    if (r.result != 0) {
      EXPECT_EQ(last.stmt_no, 0u) << r.what << ": a failed request stays as it was";
      continue;
    }
    EXPECT_EQ(last.stmt_no, r.statement) << r.what;
    EXPECT_EQ(last.tag, 1536u) << r.what;
    EXPECT_EQ(last.route_next, nullptr) << r.what;
    if (r.in_line != 0) {
      EXPECT_EQ(last.in_line, r.in_line) << r.what;
    }
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      EXPECT_EQ(route[i].stmt_no, 0u) << r.what << ": outer levels stay";
      EXPECT_EQ(route[i].line, asked[i].line) << r.what;
      EXPECT_EQ(route[i].route_next, &route[i + 1]) << r.what;
    }
  }
}

TEST_F(SourcePositionsTest, PositionsByParagraphAndSectionName) {
  struct row {
    uint16_t flags;
    const char* section;
    const char* name;
    uint8_t name_flag;
    int result;
    uint32_t statement = 0;
  } rows[] = {
      {0x10, nullptr, "PARA-A", 0, 0, 2},
      {0x30, "SEC-2", "PARA-A", 0, 0, 9},
      {0x30, "SEC-2", "PARA-B", 0, 16},  // SEC-2 is grouped and PARA-B is not
      {0x30, "SEC-9", "PARA-A", 0, 16},
      {0x30, nullptr, "PARA-A", 0, 16},
      {0x10, nullptr, "SEC-2", 0, 0, 9},
      {0x10, nullptr, "PARA-F", 1, 0, 13},
      {0x10, nullptr, "PARA-F", 0, 16},
      {0x10, nullptr, "PARA-X", 0, 16},
      // The statement after a kind-7 statement and the 1001 after it.
      {0x14, nullptr, "PARA-C", 0, 0, 13},
      {0x14, nullptr, "PARA-D", 0, 8},
      {0x14, nullptr, "PARA-E", 0, 16},
      {0x14, nullptr, "PARA-A", 0, 12},
  };
  for (const row& r : rows) {
    call([&] {
      stmt_pos request{};
      request.request = r.flags;
      if ((r.flags & 0x20) != 0) {
        request.section_name = r.section != nullptr ? name(r.section) : nullptr;
        request.paragraph_name = name(r.name, r.name_flag);
      } else {
        request.section_name = name(r.name, r.name_flag);
      }
      EXPECT_EQ(rec_line_to_statement(root_, 1, &request), r.result) << r.name;
      if (r.result == 0) {
        EXPECT_EQ(request.stmt_no, r.statement) << r.name;
        EXPECT_EQ(request.section_name, nullptr);
      }
    });
  }
  // A name whose statement the table does not hold.
  EXPECT_EQ(call([&] {
              stmt_pos request{};
              request.request = 0x10;
              request.section_name = name("LOST");
              rec_line_to_statement(root_, 1, &request);
            }),
            -1);
  EXPECT_THAT(dialogue::messages, ElementsAre(told{9999, "17080"}));
  // A program without a name list.
  const dbi_ref names = root_->sec4_ref;
  root_->sec4_ref = 0;
  call([&] {
    stmt_pos request{};
    request.request = 0x10;
    request.section_name = name("PARA-A");
    EXPECT_EQ(rec_line_to_statement(root_, 1, &request), 16);
  });
  root_->sec4_ref = names;
}

TEST_F(SourcePositionsTest, ANameSearchPrefersTheStopsSection) {
  struct row {
    const char* name;
    uint32_t stop;
    bool stop_in_program;
    uint32_t statement;
  } rows[] = {
      {"PARA-A", 10, true, 9},   // the stop lies in SEC-2
      {"PARA-A", 4, true, 2},    // in SEC-1
      {"PARA-A", 14, true, 9},   // in SEC-3, which has none: SEC-2 before it
      {"PARA-B", 4, true, 10},   // none before the stop: the first after it
      {"PARA-A", 10, false, 2},  // a stop elsewhere gives no preference
  };
  for (const row& r : rows) {
    call([&] {
      auto* stop = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), kSessionPool, 1, 0));
      stop->stmt_no = r.stop;
      stop->program = r.stop_in_program ? root_ : nullptr;
      ses_stop().positions = stop;
      stmt_pos request{};
      request.request = 0x10;
      request.section_name = name(r.name);
      EXPECT_EQ(rec_line_to_statement(root_, 1, &request), 0);
      EXPECT_EQ(request.stmt_no, r.statement) << r.name << " " << r.stop;
      ses_stop().positions = nullptr;
      svc_free(stop);
    });
  }
}

TEST_F(SourcePositionsTest, LabelsBySectionAndPreference) {
  struct row {
    const char* section;
    const char* name;
    uint32_t preference;
    uint32_t statement;  // 0: none
  } rows[] = {
      {nullptr, "PARA-A", 0, 2}, {nullptr, "PARA-A", 9, 9},  {nullptr, "PARA-A", 16, 9},
      {nullptr, "PARA-C", 16, 11}, {nullptr, "SEC-3", 0, 13}, {"SEC-1", "PARA-A", 0, 2},
      {"SEC-1", "PARA-A", 9, 2},   // a qualifier takes the first match
      {"SEC-3", "PARA-D", 0, 14},  {"SEC-2", "PARA-D", 0, 0},  {nullptr, "PARA", 0, 0},
  };
  call([&] {
    for (const row& r : rows) {
      name_record* section = r.section != nullptr ? name(r.section) : nullptr;
      EXPECT_EQ(statement_of(rec_find_label(root_, section, name(r.name), r.preference)), r.statement)
          << r.name << " " << r.preference;
    }
    dbi_ref next = 0;
    const uint8_t* first = rec_find_section_label(root_, name("SEC-2"), 0, &next);
    EXPECT_EQ(statement_of(first), 9u);
    EXPECT_NE(next, 0u);
    EXPECT_EQ(rec_find_section_label(root_, name("SEC-2"), next, &next), nullptr);
    EXPECT_EQ(next, 0u);
    EXPECT_EQ(rec_find_section_label(root_, name("PARA-A"), 0, &next), nullptr);  // not a section
  });
}

}  // namespace
}  // namespace debugengine::testing
