// The queries over what a unit's debug information describes, played as a
// front end against units the reader loaded from .qdi files: copied texts,
// source-file names and format bits, compile attributes, program structure,
// repository paragraph and breakable statements; their refusals, the
// caller's allocator failing at each of its calls, work memory running out,
// damaged information, the trace, and a mutation run over the fixtures.
#include <cstring>
#include <random>

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/position_lists.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/session_blocks.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/tests/query_units.h"
#include "debugger/engine/tests/trace_library.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each module and unit query called with `handle`, `err` and the IDs it
// takes, its outputs discarded.
struct query_call {
  const char* name;
  int16_t (*run)(dbq_session*, ERR**, uint16_t module, uint16_t unit, uint16_t file);
  int ids = 2;  // the IDs the entry takes: 0 none, 1 the module, 2 module and unit
};
const query_call kQueries[] = {
    {"GLMI", [](dbq_session* h, ERR** e, uint16_t, uint16_t, uint16_t) {
       LID* out = nullptr;
       return DBQ_GLMI(h, e, &out);
     }, 0},
    {"GTUI", [](dbq_session* h, ERR** e, uint16_t m, uint16_t, uint16_t) {
       TID* out = nullptr;
       return DBQ_GTUI(h, e, m, &out);
     }, 1},
    {"GLMN", [](dbq_session* h, ERR** e, uint16_t m, uint16_t, uint16_t) {
       char* names[2] = {};
       uint64_t range[2] = {};
       return DBQ_GLMN(h, e, m, &names[0], &names[1], &range[0], &range[1]);
     }, 1},
    {"GOMN", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t) {
       char* out = nullptr;
       return DBQ_GOMN(h, e, m, u, &out);
     }},
    {"GSST", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t) {
       CDS* out = nullptr;
       return DBQ_GSST(h, e, m, u, &out);
     }},
    {"GPST", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t) {
       PST* out = nullptr;
       return DBQ_GPST(h, e, m, u, &out);
     }},
    {"GFNM", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t f) {
       char* names[2] = {};
       uint16_t format = 0;
       return DBQ_GFNM(h, e, m, u, f, &names[0], &names[1], &format);
     }},
    {"GCOP", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t) {
       uint16_t language = 0, kind = 0;
       uint32_t options = 0;
       char time[kCompileTimeLength];
       return DBQ_GCOP(h, e, m, u, &language, &options, time, &kind);
     }},
    {"GREP", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t) {
       REP* out = nullptr;
       return DBQ_GREP(h, e, m, u, &out);
     }},
    {"GBST", [](dbq_session* h, ERR** e, uint16_t m, uint16_t u, uint16_t) {
       STU* out = nullptr;
       return DBQ_GBST(h, e, m, u, &out);
     }},
};

TEST_F(UnitQueryTest, ResultCodesOfEveryEntry) {
  // No module with debug information yet: an empty list.
  ERR* none = kUntouched;
  LID* lid = nullptr;
  ASSERT_EQ(DBQ_GLMI(session_, &none, &lid), 0);
  ASSERT_NE(lid, nullptr);
  EXPECT_EQ(lid->count, 0);
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  owned_session_block forged(ses_make_block());
  std::memcpy(ses_ident(forged.get()), kSessionIdent, sizeof kSessionIdent);
  owned_session_block freed(ses_copy_block(forged.get()));
  ses_add_live(freed.get());
  ses_remove_live(freed.get());
  owned_session_block wrong_text(ses_copy_block(session_));
  ses_ident(wrong_text.get())[30] = 'X';
  for (const query_call& q : kQueries) {
    SCOPED_TRACE(q.name);
    // Null, forged and ended handles: 2, nothing written.
    for (dbq_session* handle : {static_cast<dbq_session*>(nullptr), forged.get(), freed.get(), wrong_text.get()}) {
      ERR* err = kUntouched;
      EXPECT_EQ(q.run(handle, &err, id, 1, 0), 2);
      EXPECT_EQ(err, kUntouched);
    }
    // Unknown module and unit, IDs 0 and 65535.
    struct unknown {
      uint16_t module, unit, message;
    };
    for (const unknown& u : {unknown{0, 1, 53248}, unknown{65535, 1, 53248}, unknown{id, 0, 53249},
                             unknown{id, 65535, 53249}}) {
      if (q.ids == 0 || (q.ids == 1 && u.message == 53249)) continue;
      if (u.unit == 0 && std::strcmp(q.name, "GBST") == 0) continue;  // unit 0 is every unit there
      ERR* err = kUntouched;
      EXPECT_EQ(q.run(session_, &err, u.module, u.unit, 0), 1);
      EXPECT_THAT(message_numbers(err), ElementsAre(u.message));
    }
    // Done without a message: ERR null.
    ERR* err = kUntouched;
    EXPECT_EQ(q.run(session_, &err, id, 1, 0), 0);
    EXPECT_EQ(err, nullptr);
    // A null ERR place: -1, nothing queued.
    EXPECT_EQ(q.run(session_, nullptr, id, 1, 0), -1);
    expect_work_pools_empty();
  }
  // A null result place: -1; DBQ_GREP clears its place even for a foreign handle.
  ERR* err = kUntouched;
  EXPECT_EQ(DBQ_GSST(session_, &err, id, 1, nullptr), -1);
  char* name = nullptr;
  EXPECT_EQ(DBQ_GFNM(session_, &err, id, 1, 0, &name, nullptr, nullptr), -1);
  EXPECT_EQ(DBQ_GCOP(session_, &err, id, 1, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(err, kUntouched);
  REP* rep = reinterpret_cast<REP*>(0x77);
  EXPECT_EQ(DBQ_GREP(forged.get(), &err, id, 1, &rep), 2);
  EXPECT_EQ(rep, nullptr);
}

TEST_F(UnitQueryTest, TheCallersAllocatorFailingAtEachOfItsCalls) {
  const uint16_t id = adopt_units({copying_unit(), class_unit()});
  ASSERT_NE(id, 0);
  for (const query_call& q : kQueries) {
    SCOPED_TRACE(q.name);
    for (uint16_t unit_id : {uint16_t{1}, uint16_t{2}}) {
      // Count the calls a query makes (ERR's among them), then fail each one.
      counted_allocator::reset(0);
      ERR* err = kUntouched;
      const int16_t normal = q.run(session_, &err, id, unit_id, 1);
      ASSERT_TRUE(normal == 0 || normal == 1) << normal;  // the class unit has no file 1
      const int needed = counted_allocator::calls;
      for (int n = 1; n <= needed; ++n) {
        SCOPED_TRACE(n);
        counted_allocator::reset(n);
        err = kUntouched;
        EXPECT_EQ(q.run(session_, &err, id, unit_id, 1), -2);
        EXPECT_EQ(err, kUntouched);
        expect_work_pools_empty();
      }
      counted_allocator::reset(0);
    }
  }
  EXPECT_TRUE(aborts().empty());
}

TEST_F(UnitQueryTest, WorkMemoryRunningOutAndDamagedInformation) {
  qdi::Unit long_time = small_unit("LONG");
  long_time.option_text = std::string(kCompileTimeLength + 1, '9');
  qdi::Unit full_time = small_unit("FULL");
  full_time.option_text = std::string(kCompileTimeLength, '7');
  const uint16_t id = adopt_units({copying_unit(), long_time, full_time});
  ASSERT_NE(id, 0);
  uint16_t language = 0, kind = 0;
  uint32_t options = 0;
  char time[kCompileTimeLength + 4];

  // The system without memory for the work copy of the compile time: -3.
  set_chunk_source([](size_t) -> void* { return nullptr; });
  ERR* err = kUntouched;
  EXPECT_EQ(DBQ_GCOP(session_, &err, id, 1, &language, &options, time, &kind), -3);
  EXPECT_EQ(err, kUntouched);
  set_chunk_source(nullptr);

  // A compile time longer than its field: damaged (-1, 9999 with the code),
  // nothing copied; one of the field's length is copied whole.
  std::memset(time, '*', sizeof time);
  EXPECT_EQ(DBQ_GCOP(session_, &err, id, 2, &language, &options, time, &kind), -1);
  EXPECT_THAT(aborts(), ElementsAre(19035));
  EXPECT_EQ(std::string(time, sizeof time), std::string(sizeof time, '*'));
  ASSERT_EQ(DBQ_GCOP(session_, &err, id, 3, &language, &options, time, &kind), 0);
  EXPECT_EQ(std::string(time, sizeof time), std::string(kCompileTimeLength, '7') + "****");

  // A file table entry whose names run past its recorded length.
  prg_node* root = unit(id, 1);
  uint8_t* entry = dbi_area_span(root, root->sec10_ref, 20);
  ASSERT_NE(entry, nullptr);
  entry[10] = 0xF0;  // first name length 240 in an entry of 28 bytes
  char* names[2] = {};
  uint16_t format = 0;
  EXPECT_EQ(DBQ_GFNM(session_, &err, id, 1, 0, &names[0], &names[1], &format), -1);
  EXPECT_THAT(aborts(), ElementsAre(19030));
  expect_work_pools_empty();
}

TEST_F(UnitQueryTest, CompileOptionsRowByRow) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  uint16_t language = 0, kind = 0;
  uint32_t options = 0;
  char time[kCompileTimeLength];
  std::memset(time, ' ', sizeof time);
  ERR* err = kUntouched;
  // From the file as written: b0 = 0x80 (the record's byte 12), the rest 0.
  ASSERT_EQ(DBQ_GCOP(session_, &err, id, 1, &language, &options, time, &kind), 0);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(language, 3);
  EXPECT_EQ(options, 0xCA200000u);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(std::string(time, sizeof time), "20261229        ");

  // The option bytes b0-b3 (record bytes 12-15) and c0 (byte 56) set in
  // the loaded record, one condition of the table at a time.
  prg_node* root = unit(id, 1);
  uint8_t* info = dbi_area_span(root, root->info_ref, 58);
  ASSERT_NE(info, nullptr);
  struct row {
    uint8_t b0, b1, b2, b3, c0;
    uint32_t options;
    uint16_t source_kind;
  };
  // Base: b0 bit 5 set and b1 bit 1 set keep 0x40000000 and 0x2000000 out.
  const row rows[] = {
      {0x20, 0x02, 0x00, 0x00, 0x00, 0x08200000, 0},  // b1 bits 6-7 = 0, bits 4-5 = 0
      {0x00, 0x02, 0x00, 0x00, 0x00, 0x48200000, 0},  // b0 bit 5 clear
      {0x20, 0x00, 0x00, 0x00, 0x00, 0x0A200000, 0},  // b1 bit 1 clear
      {0x20, 0x42, 0x00, 0x00, 0x00, 0x08400000, 0},  // b1 bits 6-7 = 1
      {0x20, 0x82, 0x00, 0x00, 0x00, 0x08800000, 0},  // 2
      {0x20, 0xC2, 0x00, 0x00, 0x00, 0x09000000, 0},  // 3
      {0x20, 0x12, 0x00, 0x00, 0x00, 0x10200000, 0},  // b1 bits 4-5 = 1
      {0x20, 0x22, 0x00, 0x00, 0x00, 0x20200000, 0},  // 2
      {0x20, 0x0A, 0x00, 0x00, 0x00, 0x0C200000, 0},  // b1 bit 3
      {0x20, 0x03, 0x00, 0x00, 0x00, 0x08300000, 0},  // b1 bit 0
      {0x20, 0x02, 0xA5, 0x00, 0x00, 0x082000A5, 0},  // b2 in bits 0-7
      {0x20, 0x02, 0x00, 0x04, 0x00, 0x08210000, 0},  // b3 bit 2, c0 bits 6-7 = 0
      {0x20, 0x02, 0x00, 0x04, 0x40, 0x08211000, 0},  // 1: also 0x1000
      {0x20, 0x02, 0x00, 0x04, 0x80, 0x08220000, 0},  // 2
      {0x20, 0x02, 0x00, 0x04, 0xC0, 0x08221000, 0},  // 3
      {0x60, 0x02, 0x00, 0x00, 0x00, 0x08202000, 0},  // b0 bit 6, b3 bit 7 clear
      {0x60, 0x02, 0x00, 0x80, 0x00, 0x08204000, 0},  // b0 bit 6, b3 bit 7 set
      {0xA0, 0x02, 0x00, 0x00, 0x28, 0x88200000, 5},  // b0 bit 7; source code kind from c0 bits 3-5
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(r.b0) << " " << int(r.b1) << " " << int(r.b2) << " "
                                      << int(r.b3) << " " << int(r.c0));
    info[12] = r.b0, info[13] = r.b1, info[14] = r.b2, info[15] = r.b3, info[56] = r.c0;
    ASSERT_EQ(DBQ_GCOP(session_, &err, id, 1, &language, &options, time, &kind), 0);
    EXPECT_EQ(options, r.options);
    EXPECT_EQ(kind, r.source_kind);
  }
  // b1 bits 4-5 = 3 has no meaning: an internal error.
  info[13] = 0x32;
  EXPECT_EQ(DBQ_GCOP(session_, &err, id, 1, &language, &options, time, &kind), -1);
  EXPECT_THAT(aborts(), ElementsAre(19034));
}

TEST_F(UnitQueryTest, SourceFileNamesAndFormatBits) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  struct file_case {
    uint16_t file;
    int16_t result;
    std::string first, second;
    uint16_t format;
  };
  const file_case cases[] = {
      {0, 0, "PROG.cob", "(null)", 0x2000},    // the primary source: its second name is not given
      {1, 0, "COPYA.cbl", "LIBA", 0x5C00},     // bits 0-1 = 1, form 1, second-byte bits 6 and 7
      {2, 0, "COPYB.cbl", "ZORLIB", 0x8200},   // kind 3: the library name; bits 0-1 = 3, form 2
      {3, 1, "", "", 0},                       // past the table
      {65535, 1, "", "", 0},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.file);
    char* names[2] = {reinterpret_cast<char*>(0x77), reinterpret_cast<char*>(0x77)};
    uint16_t format = 0x7777;
    ERR* err = kUntouched;
    ASSERT_EQ(DBQ_GFNM(session_, &err, id, 1, c.file, &names[0], &names[1], &format), c.result);
    if (c.result == 1) {
      EXPECT_THAT(message_numbers(err), ElementsAre(53250));
      EXPECT_EQ(format, 0x7777);
      continue;
    }
    EXPECT_EQ(err, nullptr);
    EXPECT_EQ(text(names[0]), c.first);
    EXPECT_EQ(text(names[1]), c.second);
    EXPECT_EQ(format, c.format);
  }
}

TEST_F(UnitQueryTest, CopiedTextsWithTheirIncludeStatements) {
  const uint16_t id = adopt_units({copying_unit(), small_unit("NONE")});
  ASSERT_NE(id, 0);
  ERR* err = kUntouched;
  CDS* cds = nullptr;
  ASSERT_EQ(DBQ_GSST(session_, &err, id, 1, &cds), 0);
  ASSERT_NE(cds, nullptr);
  ASSERT_EQ(cds->count, 2);  // the primary source and the repository records are not copied texts
  struct expected {
    int16_t holding;
    uint32_t line;
    int16_t column, included;
    uint16_t value;
  };
  const expected want[] = {{0, 11, 8, 1, 7}, {1, 13, 12, 2, 1}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const cds_entry& e = cds->entries[i];
    EXPECT_EQ(e.holding_file, want[i].holding);
    EXPECT_EQ(e.line, want[i].line);
    EXPECT_EQ(e.column, want[i].column);
    EXPECT_EQ(e.included_file, want[i].included);
    EXPECT_EQ(e.entry_value, want[i].value);
    EXPECT_EQ(e.reserved, 0u);
  }
  ASSERT_EQ(DBQ_GSST(session_, &err, id, 2, &cds), 0);
  ASSERT_NE(cds, nullptr);
  EXPECT_EQ(cds->count, 0);
}

struct pst_row {
  uint16_t kind, variant;
  std::string name;
  uint16_t level;
  uint32_t begin_line, end_line;
  bool operator==(const pst_row&) const = default;
};
std::ostream& operator<<(std::ostream& out, const pst_row& r) {
  return out << r.kind << "/" << r.variant << " " << r.name << " " << r.level << " " << r.begin_line << "-"
             << r.end_line;
}
std::vector<pst_row> rows_of(const PST* pst) {
  std::vector<pst_row> rows;
  for (uint16_t i = 0; i < pst->count; ++i) {
    const pst_entry& e = pst->entries[i];
    rows.push_back({e.kind, e.variant, text(e.name), e.level, e.begin.line, e.end.line});
  }
  return rows;
}

TEST_F(UnitQueryTest, ProgramStructureOfNestedProgramsAndOfAClass) {
  const uint16_t id = adopt_units({copying_unit(), class_unit()});
  ASSERT_NE(id, 0);
  ERR* err = kUntouched;
  PST* pst = nullptr;
  ASSERT_EQ(DBQ_GPST(session_, &err, id, 1, &pst), 0);
  ASSERT_NE(pst, nullptr);
  EXPECT_THAT(rows_of(pst), ElementsAre(pst_row{1, 0, "MAIN", 1, 10, 22}, pst_row{2, 0, "NEST", 2, 20, 21}));
  // MAIN's first statement lies in the primary source, as its last.
  const pst_entry& main = pst->entries[0];
  EXPECT_EQ(main.begin.file, 0);
  EXPECT_EQ(main.begin.line, 10u);
  EXPECT_EQ(main.begin.number, 10u);
  EXPECT_EQ(main.begin.unit_line, 1u);  // the statement's identifier
  EXPECT_EQ(main.begin.ordinal, 1);
  EXPECT_EQ(main.begin.column, 8);
  EXPECT_EQ(main.end.number, 22u);
  EXPECT_EQ(main.end.unit_line, 9u);

  ASSERT_EQ(DBQ_GPST(session_, &err, id, 2, &pst), 0);
  ASSERT_NE(pst, nullptr);
  // The factory and object parts have no names; a part that begins with a
  // nested part has no first statement of its own.
  EXPECT_THAT(rows_of(pst), ElementsAre(pst_row{3, 0, "CLS", 1, 5, 5}, pst_row{4, 0, "(null)", 2, 0, 0},
                                        pst_row{6, 0, "FM", 3, 10, 11}, pst_row{5, 0, "(null)", 2, 0, 0},
                                        pst_row{6, 0, "OM", 3, 20, 20}));
}

TEST_F(UnitQueryTest, RepositoryEmptyAndFull) {
  const uint16_t id = adopt_units({copying_unit(), class_unit()});
  ASSERT_NE(id, 0);
  ERR* err = kUntouched;
  REP* rep = reinterpret_cast<REP*>(0x77);
  ASSERT_EQ(DBQ_GREP(session_, &err, id, 2, &rep), 0);
  EXPECT_EQ(rep, nullptr);
  EXPECT_EQ(err, nullptr);

  ASSERT_EQ(DBQ_GREP(session_, &err, id, 1, &rep), 0);
  ASSERT_NE(rep, nullptr);
  ASSERT_EQ(rep->count, 2);
  const rep_entry& plain = rep->entries[0];
  EXPECT_EQ(plain.defined, 0);  // byte 0 bits 5-6 clear
  EXPECT_EQ(plain.kind_bits, 0x2000);
  EXPECT_EQ(text(plain.second_text), "EXT-CLASS");
  EXPECT_EQ(plain.third_text, nullptr);
  EXPECT_EQ(plain.first_text, nullptr);
  EXPECT_EQ(plain.position.file_line, 10u);  // statement 3
  EXPECT_EQ(text(plain.position.program.first), "MAIN");
  EXPECT_EQ(plain.position.program.kind, 0x1000);
  const rep_entry& full = rep->entries[1];
  EXPECT_EQ(full.defined, 1);
  EXPECT_EQ(full.kind_bits, 0x6000);
  EXPECT_EQ(text(full.first_text), "FIRST");
  EXPECT_EQ(text(full.second_text), "SECOND");
  EXPECT_EQ(text(full.third_text), "THIRD");
  EXPECT_EQ(full.position.file_line, 16u);  // statement 10
}

TEST_F(UnitQueryTest, ProgramNameRecordsResolvedOrRefused) {
  const uint16_t id = adopt_units({copying_unit(), class_unit()});
  ASSERT_NE(id, 0);
  char main[] = "MAIN", nest[] = "NEST", cls[] = "CLS", fm[] = "FM", none[] = "NONE";
  struct name_case {
    program_name_record record;
    uint32_t thread;
    int result;
    std::string found;  // the node's name; for refusals the message and its insert
  };
  const name_case cases[] = {
      {{main, nullptr, 0x1000}, 1, 0, "MAIN"},
      {{main, nest, 0x1100}, 1, 0, "NEST"},
      {{cls, nullptr, 0x2000}, 1, 0, "CLS"},
      {{cls, fm, 0x2100}, 1, 0, "FM"},
      {{cls, nullptr, 0x2200}, 1, 0, "FACTORY"},
      {{cls, nullptr, 0x2300}, 1, 0, "OBJECT"},
      // Invalid records: 53253.
      {{main, nullptr, 0x1100}, 1, 1, "53253 "},  // nested kind without its second name
      {{main, nest, 0x1000}, 1, 1, "53253 "},     // a second name where none belongs
      {{nullptr, nullptr, 0x1000}, 1, 1, "53253 "},
      {{main, nullptr, 0x1200}, 1, 1, "53253 "},
      {{main, nullptr, 0x1300}, 1, 1, "53253 "},
      {{main, nullptr, 0x1400}, 1, 1, "53253 "},  // bits 8-11 = 4
      {{main, nullptr, 0x1010}, 1, 1, "53253 "},  // bits 4-7 = 1
      {{main, nullptr, 0x0FFF}, 1, 1, "53253 "},
      {{main, nullptr, 0x3000}, 1, 1, "53253 "},
      // No thread given and none selected.
      {{main, nullptr, 0x1000}, 0, 1, "53267 "},
      // Not found: the record's text as the insert.
      {{none, nullptr, 0x1000}, 1, 1, "53254 NONE"},
      {{main, none, 0x1100}, 1, 1, "53254 MAIN.NONE"},
      {{none, nullptr, 0x2200}, 1, 1, "53254 NONE:FACTORY"},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.found);
    prg_node* node = nullptr;
    int result = -1;
    ERR* err = nullptr;
    call([&] { result = qry_resolve_program(&c.record, c.thread, &node); }, &err);
    ASSERT_EQ(result, c.result);
    if (result == 0) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(name_of(node), c.found);
      continue;
    }
    EXPECT_EQ(node, nullptr);
    ASSERT_NE(err, nullptr);
    ASSERT_EQ(err->count, 1);
    const std::string insert = err->entries[0].insert_count == 0 ? "" : err->entries[0].inserts[0];
    EXPECT_EQ(std::to_string(err->entries[0].number) + " " + insert, c.found);
  }
}

TEST_F(UnitQueryTest, PositionListsCopiedWithTheirNames) {
  const uint16_t id = adopt_units({copying_unit()});
  ASSERT_NE(id, 0);
  call([&] {
    // A route of three positions, the innermost with both names.
    stmt_pos* route = nullptr;
    stmt_pos inner{};
    prg_node* root = unit(id, 1);
    ASSERT_EQ(rec_get_statement(root, 7, &inner), 1);
    ASSERT_EQ(rec_copy_position(&inner, &route), 0);
    stmt_pos* last = route;
    while (last->route_next != nullptr) last = last->route_next;
    last->section_name = svc_make_name(4, 1, "SECT", 3);
    last->paragraph_name = svc_make_name(4, 2, "PARA", 3);
    stmt_pos* copy = nullptr;
    ASSERT_EQ(qry_copy_list(route, 0, &copy), 0);
    std::vector<uint32_t> numbers;
    for (const stmt_pos* at = copy; at != nullptr; at = at->route_next) numbers.push_back(at->stmt_no);
    EXPECT_THAT(numbers, ElementsAre(4, 6, 7));
    const stmt_pos* copied = copy->route_next->route_next;
    ASSERT_NE(copied->section_name, nullptr);
    EXPECT_NE(copied->section_name, last->section_name);
    EXPECT_EQ(std::string(name_bytes(copied->paragraph_name), copied->paragraph_name->length), "PARA");
    EXPECT_EQ(copied->paragraph_name->flag, 2);
    qry_free_list(copy);
    // No memory for the second position: nothing of the copy stays.
    set_chunk_source([](size_t) -> void* { return nullptr; });
    const size_t chunks = pool_chunks(4).size();
    EXPECT_EQ(qry_copy_list(route, 4, &copy), 100);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(pool_chunks(4).size(), chunks);
    set_chunk_source(nullptr);
    qry_free_list(route);
  });
}

std::vector<uint32_t> lines_of(const STU* stu) {
  std::vector<uint32_t> lines;
  for (uint16_t i = 0; i < stu->count; ++i) lines.push_back(stu->positions[i].file_line);
  return lines;
}

TEST_F(UnitQueryTest, BreakableStatementsOfOneUnitAndOfEveryUnit) {
  const uint16_t id = adopt_units({copying_unit(), class_unit(), small_unit("THIRD")});
  ASSERT_NE(id, 0);
  ERR* err = kUntouched;
  TID* tid = nullptr;
  ASSERT_EQ(DBQ_GTUI(session_, &err, id, &tid), 0);
  ASSERT_EQ(tid->count, 3);
  std::vector<std::vector<uint32_t>> single;
  for (uint16_t i = 0; i < 3; ++i) {
    STU* stu = nullptr;
    ASSERT_EQ(DBQ_GBST(session_, &err, id, tid->ids[i], &stu), 0);
    ASSERT_NE(stu, nullptr);
    EXPECT_EQ(stu->next, nullptr);
    EXPECT_EQ(stu->module_id, id);
    EXPECT_EQ(stu->unit_id, tid->ids[i]);
    single.push_back(lines_of(stu));
  }
  // The copying unit: every statement but the ends of the copied texts,
  // the nested program's named by their outermost program and themselves.
  STU* one = nullptr;
  ASSERT_EQ(DBQ_GBST(session_, &err, id, 1, &one), 0);
  EXPECT_THAT(lines_of(one), ElementsAre(10, 11, 12, 13, 14, 16, 20, 21, 22));
  EXPECT_EQ(one->language, 3);
  bool nested_seen = false;
  for (uint16_t i = 0; i < one->count; ++i) {
    const SPO& spo = one->positions[i];
    if (spo.file_line != 20) continue;
    nested_seen = true;
    EXPECT_EQ(spo.program.kind, 0x1100);
    EXPECT_EQ(text(spo.program.first), "MAIN");
    EXPECT_EQ(text(spo.program.second), "NEST");
    EXPECT_EQ(spo.line, 7u);  // the statement's identifier
  }
  EXPECT_TRUE(nested_seen);
  std::vector<int16_t> files;
  for (uint16_t i = 0; i < one->count; ++i) files.push_back(one->positions[i].file);
  EXPECT_THAT(files, ElementsAre(0, 0, 1, 1, 2, 0, 0, 0, 0));


  // Unit 0: one block per unit, linked in the module's unit order.
  STU* all = nullptr;
  ASSERT_EQ(DBQ_GBST(session_, &err, id, 0, &all), 0);
  std::vector<uint16_t> units;
  std::vector<std::vector<uint32_t>> lines;
  for (const STU* at = all; at != nullptr; at = at->next) {
    units.push_back(at->unit_id);
    lines.push_back(lines_of(at));
  }
  EXPECT_THAT(units, ElementsAreArray(tid->ids, tid->count));
  EXPECT_EQ(lines, single);
}

TEST_F(UnitQueryTest, TracedWithTheLibraryOnly) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    trace_library_beside library(present, false);
    setenv("DBGOPTION_KINDS", "1", 1);
    const uint16_t id = adopt_units({copying_unit()});
    ASSERT_NE(id, 0);
    call([] { ses_load_trace_library(); });
    ERR* err = kUntouched;
    REP* rep = nullptr;
    ASSERT_EQ(DBQ_GREP(session_, &err, id, 1, &rep), 0);
    char* names[2] = {};
    uint16_t format = 0;
    ASSERT_EQ(DBQ_GFNM(session_, &err, id, 1, 7, &names[0], &names[1], &format), 1);
    call([] { ses_unload_trace_library(); });
    unsetenv("DBGOPTION_KINDS");
    if (!present) {
      EXPECT_FALSE(library.written());
      continue;
    }
    EXPECT_THAT(from_line(library.lines(), "LogFile 1"),
                ElementsAre("LogFile 1", "Logging 279 0 0x201 LoadModuleID=" + std::to_string(id),
                            "Logging 279 0 0x201 TransUnitID=1", "LogFile 2", "CheckTime 279", "CheckTime -1",
                            "LogFile 1", "Logging 279 1 0 エラー情報(ERR構造体)=(null)",
                            "Logging 279 1 0x31 Repository=(record)", "Logging 279 1 0x200 ReturnCode=0", "LogFile 2",
                            "LogFile 1", "Logging 261 0 0x201 ロードモジュールID=" + std::to_string(id),
                            "Logging 261 0 0x201 翻訳単位ID=1", "Logging 261 0 0x201 ファイル番号=7", "LogFile 2",
                            "CheckTime 261", "CheckTime -1", "LogFile 1",
                            "Logging 261 1 0 エラー情報(ERR構造体)=(record)", "Logging 261 1 0x200 復帰値=1",
                            "LogFile 2"));
  }
}

// Units with bytes of their file changed at random: every query answers a
// result code, and nothing reads outside what the reader kept. Among these
// rounds are units with a program whose end entry is lost, whose last
// statement was once searched for from far past the table.
TEST_F(UnitQueryTest, MutatedFixturesGiveAResultCodeEveryTime) {
  const std::vector<uint8_t> original = qdi::file_bytes({copying_unit(), class_unit()});
  std::mt19937 random(139);
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = original;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    write("PROG.qdi", bytes);
    set_dirs({dir()});
    if (load("PROG.OBJ") != 0 || chain_ == nullptr) continue;
    ++loaded;
    load_module* record = adopt_chain();
    for (const query_call& q : kQueries)
      for (uint16_t unit_id : {0, 1, 2})
        for (uint16_t file : {0, 1, 2, 9}) {
          ERR* err = nullptr;
          const int16_t result = q.run(session_, &err, record->id, unit_id, file);
          EXPECT_TRUE(result == 0 || result == 1 || result == -1) << q.name << " " << result;
        }
    expect_work_pools_empty();
  }
  EXPECT_GT(loaded, 30);
}

}  // namespace
}  // namespace debugengine::testing
