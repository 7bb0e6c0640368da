// Statement positions as the front end sees them (SPO) and the entry-name
// query, played against units the reader loaded: the fields per language,
// program entries and ends standing for the statement before them, the
// include route's file number, the engine's misuses; DBQ_STUI's lookups
// and refusals.
#include <cstring>

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/entries/queries/statement_files.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/tests/query_units.h"
#include "debugger/engine/tests/trace_library.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// ENTR: program ENTR with a secondary entry (kind 1006) after its first
// statement and a program end (1007) after its third.
qdi::Unit entry_unit() {
  qdi::Unit unit;
  unit.programs = {program(11, 1, 0, "ENTU"), program(1, 2, 1, "ENTR")};
  unit.sections.push_back({1,
                           {qdi::start(1), qdi::start(2), stmt(301, 5, 5, 0, 0, 1), stmt(1006, 6, 6, 0, kNoStop, 2),
                            stmt(301, 7, 7, 0, 0, 3), stmt(1007, 8, 8, 0, kNoStop, 4), qdi::end(2), qdi::end(1)}});
  return unit;
}

class StatementPositionTest : public UnitQueryTest {
 protected:
  // The SPO of statement n of unit 1 of the module, filled in an entry
  // frame over `spo` as given; the frame's result.
  int16_t fill(uint16_t module, uint32_t n, SPO* spo, uint16_t request = 0) {
    return call([&] {
      stmt_pos position{};
      prg_node* root = unit(module, 1);
      ASSERT_EQ(rec_get_statement(rec_program_of_stmt(root, n), n, &position), 1);
      position.request = request;
      qry_stmt_position(&position, spo);
    });
  }
};

TEST_F(StatementPositionTest, FieldsOfAStatementInTheSourceAndInCopiedText) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  struct row {
    uint32_t n;
    int16_t file;
    uint32_t file_line, number, line;
    int16_t column;
    const char* first;
    const char* second;
    uint16_t kind_code;
  };
  const row rows[] = {
      {3, 0, 10, 10, 1, 8, "MAIN", nullptr, 0x1000},  // the primary source
      {5, 1, 12, 1, 3, 8, "MAIN", nullptr, 0x1000},   // COPYA, included by statement 4
      {7, 2, 14, 1, 5, 8, "MAIN", nullptr, 0x1000},   // COPYB inside COPYA
      {12, 0, 20, 20, 7, 8, "MAIN", "NEST", 0x1100},  // the nested program
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    SPO spo{};
    spo.flag = 0x55;
    ASSERT_EQ(fill(id, r.n, &spo), 0);
    EXPECT_EQ(spo.file, r.file);
    EXPECT_EQ(spo.file_line, r.file_line);
    EXPECT_EQ(spo.number, r.number);
    EXPECT_EQ(spo.line, r.line);
    EXPECT_EQ(spo.ordinal, 1);
    EXPECT_EQ(spo.column, r.column);
    EXPECT_EQ(spo.attribute, static_cast<uint16_t>(r.file));  // language 3: the statement's file field
    EXPECT_EQ(spo.kind, 301);
    EXPECT_EQ(spo.flag, 0);
    EXPECT_EQ(text(spo.program.first), text(r.first));
    EXPECT_EQ(text(spo.program.second), text(r.second));
    EXPECT_EQ(spo.program.kind, r.kind_code);
  }
  expect_work_pools_empty();
  EXPECT_TRUE(aborts().empty());
}

TEST_F(StatementPositionTest, ProgramEntriesAndEndsReportTheStatementBeforeThem) {
  const uint16_t id = adopt_units({entry_unit()});
  ASSERT_NE(id, 0);
  struct row {
    uint32_t n;
    uint16_t flag_before, flag;
    uint32_t line;
  };
  const row rows[] = {
      {4, 0x55, 1, 5},     // the entry: the statement before it, the flag set
      {6, 0x55, 0x55, 7},  // the end: the statement before it, the flag as it was
      {5, 0x55, 0, 7},     // an ordinary statement: itself, the flag cleared
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    SPO spo{};
    spo.flag = r.flag_before;
    ASSERT_EQ(fill(id, r.n, &spo), 0);
    EXPECT_EQ(spo.file_line, r.line);
    EXPECT_EQ(spo.flag, r.flag);
    EXPECT_EQ(spo.kind, 301);
  }
}

TEST_F(StatementPositionTest, TheLanguageWordAndAnUnknownLanguage) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  prg_node* root = unit(id, 1);
  struct row {
    uint8_t language;
    uint16_t request;
    int16_t result;
    uint16_t attribute;
  };
  const row rows[] = {
      {1, 0x04, 0, 1}, {1, 0x02, 0, 0}, {2, 0x04, 0, 0}, {3, 0x04, 0, 2},
      {0, 0, -1, 0},   {4, 0, -1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << int(r.language) << " " << r.request);
    root->language = r.language;
    SPO spo{};
    ASSERT_EQ(fill(id, 7, &spo, r.request), r.result);
    if (r.result != 0) {
      EXPECT_THAT(aborts(), ElementsAre(16702));
      continue;
    }
    EXPECT_EQ(spo.attribute, r.attribute);
  }
  root->language = 3;
}

TEST_F(StatementPositionTest, MisusesAreInternalErrors) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  stmt_pos no_program{};
  no_program.stmt_no = 3;
  SPO spo{};
  EXPECT_EQ(call([&] { qry_stmt_position(nullptr, &spo); }), -1);
  EXPECT_EQ(call([&] { qry_stmt_position(&no_program, &spo); }), -1);
  EXPECT_THAT(aborts(), ElementsAre(16700, 16700));
  EXPECT_EQ(call([&] {
              stmt_pos position{};
              prg_node* root = unit(id, 1);
              rec_get_statement(rec_program_of_stmt(root, 3), 3, &position);
              qry_stmt_position(&position, nullptr);
            }),
            -1);
  EXPECT_THAT(aborts(), ElementsAre(16701));
  // The caller's allocator failing for the program's names: -2.
  counted_allocator::reset(1);
  EXPECT_EQ(fill(id, 3, &spo), -2);
  counted_allocator::reset(0);
  expect_work_pools_empty();
}

TEST_F(StatementPositionTest, IncludeRouteOfAStatement) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  struct row {
    uint32_t n;
    int result;
    int16_t value;
    std::vector<uint32_t> route;
  };
  const std::vector<row> rows = {
      {3, 1, 0, {}},         // the primary source: no route
      {5, 0, 1, {4, 5}},     // COPYA: its COPY, then the statement
      {7, 0, 2, {4, 6, 7}},  // COPYB: both COPYs outermost first
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.n);
    call([&] {
      stmt_pos position{};
      prg_node* root = unit(id, 1);
      rec_get_statement(rec_program_of_stmt(root, r.n), r.n, &position);
      int16_t value = -1;
      stmt_pos* list = reinterpret_cast<stmt_pos*>(0x77);
      EXPECT_EQ(qry_statement_names(&position, &value, &list), r.result);
      EXPECT_EQ(value, r.value);
      std::vector<uint32_t> numbers;
      for (const stmt_pos* at = list; at != nullptr; at = at->route_next) numbers.push_back(at->stmt_no);
      EXPECT_EQ(numbers, r.route);
      qry_free_list(list);
    });
  }
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

class EntryUnitTest : public UnitQueryTest {};

TEST_F(EntryUnitTest, EntriesAndClassesFoundInTheirModuleAndUnit) {
  qdi::Unit copying = copying_unit();
  copying.programs[1].named = {{1, 1, 0x10, 0x10, 0x10, "MAIN"}, {1, 1, 0x20, 0x20, 0x10, "MAINALT"}};
  const uint16_t first = adopt_units({copying, class_unit()});
  const uint16_t second = adopt_units({small_unit("OTHER")});
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  char main[] = "MAIN", alt[] = "MAINALT", nest[] = "NEST", none[] = "NONE", cls[] = "CLS", fm[] = "FM",
       other[] = "OTHER";
  struct row {
    program_name_record name;
    uint32_t thread;
    int16_t result;
    std::string answer;  // "module/unit", or the message and its insert
  };
  const std::string in_first = std::to_string(first) + "/";
  const row rows[] = {
      {{main, nullptr, 0x1000}, 1, 0, in_first + "1"},
      {{alt, nullptr, 0x1000}, 1, 0, in_first + "1"},     // a secondary entry's name
      {{main, nest, 0x1100}, 1, 0, in_first + "1"},       // the first name alone counts
      {{main, none, 0x1100}, 1, 0, in_first + "1"},
      {{other, nullptr, 0x1000}, 1, 0, std::to_string(second) + "/1"},
      {{cls, nullptr, 0x2000}, 1, 0, in_first + "2"},
      {{cls, fm, 0x2100}, 1, 0, in_first + "2"},
      {{cls, nullptr, 0x2200}, 1, 0, in_first + "2"},
      {{cls, nullptr, 0x2300}, 1, 0, in_first + "2"},
      {{nest, nullptr, 0x1000}, 1, 1, "53254 NEST"},      // a nested program has no entry of its own here
      {{none, alt, 0x1100}, 1, 1, "53254 NONE"},          // shown as a plain program
      {{none, nullptr, 0x2200}, 1, 1, "53254 NONE:FACTORY"},
      {{main, nullptr, 0x1100}, 1, 1, "53253 "},
      {{main, nullptr, 0x1100}, 0, 1, "53267 "},          // the thread is checked first
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.answer);
    ERR* err = kUntouched;
    uint16_t module = 0x7777, unit_id = 0x7777;
    ASSERT_EQ(DBQ_STUI(session_, &err, &r.name, r.thread, &module, &unit_id), r.result);
    if (r.result == 0) {
      EXPECT_EQ(err, nullptr);
      EXPECT_EQ(std::to_string(module) + "/" + std::to_string(unit_id), r.answer);
      continue;
    }
    EXPECT_EQ(module, 0x7777);
    ASSERT_NE(err, nullptr);
    ASSERT_EQ(err->count, 1);
    const std::string insert = err->entries[0].insert_count == 0 ? "" : err->entries[0].inserts[0];
    EXPECT_EQ(std::to_string(err->entries[0].number) + " " + insert, r.answer);
  }
  // A foreign handle, missing places, a null record.
  ERR* err = kUntouched;
  uint16_t module = 0, unit_id = 0;
  const program_name_record main_record{main, nullptr, 0x1000};
  EXPECT_EQ(DBQ_STUI(nullptr, &err, &main_record, 1, &module, &unit_id), 2);
  EXPECT_EQ(DBQ_STUI(session_, &err, &main_record, 1, nullptr, &unit_id), -1);
  EXPECT_EQ(err, kUntouched);
  EXPECT_EQ(DBQ_STUI(session_, &err, nullptr, 1, &module, &unit_id), 1);
  EXPECT_THAT(message_numbers(err), ElementsAre(53253));
  // The caller's allocator failing for the message's insert: -2.
  const program_name_record missing{none, nullptr, 0x1000};
  counted_allocator::reset(1);
  EXPECT_EQ(DBQ_STUI(session_, &err, &missing, 1, &module, &unit_id), -2);
  counted_allocator::reset(0);
  expect_work_pools_empty();
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

TEST_F(EntryUnitTest, TracedWithEnglishLabels) {
  trace_library_beside library(true, false);
  setenv("DBGOPTION_KINDS", "1", 1);
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  call([] { ses_load_trace_library(); });
  char main[] = "MAIN";
  const program_name_record name{main, nullptr, 0x1000};
  ERR* err = kUntouched;
  uint16_t module = 0, unit_id = 0;
  ASSERT_EQ(DBQ_STUI(session_, &err, &name, 7, &module, &unit_id), 0);
  call([] { ses_unload_trace_library(); });
  unsetenv("DBGOPTION_KINDS");
  EXPECT_THAT(from_line(library.lines(), "LogFile 1"),
              ElementsAre("LogFile 1", "Logging 266 0 0x33 EntryName=(record)", "Logging 266 0 0x301 ThreadID=7",
                          "LogFile 2", "CheckTime 266", "CheckTime -1", "LogFile 1",
                          "Logging 266 1 0 エラー情報(ERR構造体)=(null)",
                          "Logging 266 1 0x201 LoadModuleID=" + std::to_string(id), "Logging 266 1 0x201 TransUnitID=1",
                          "Logging 266 1 0x200 ReturnCode=0", "LogFile 2"));
}

}  // namespace
}  // namespace debugengine::testing
