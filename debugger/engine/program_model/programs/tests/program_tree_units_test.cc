// Program trees of units the reader loaded: programs found by a code
// address (module, program section, offset: the program-section name picks
// the unit and, in its section table, the section number; the code ranges
// pick the node), and by their secondary entry names.
#include <cstring>

#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/debug_info_fixture.h"

namespace debugengine::testing {
namespace {

using ProgramTreeUnitsTest = LoadedUnitTest;

TEST_F(ProgramTreeUnitsTest, ProgramsAreFoundByCodeAddress) {
  qdi::Program cu = compilation_unit("PROG");
  cu.code_sections = {{1, "PROG.text"}};
  qdi::Program inner = nested_program(2, "INNER");
  inner.named = {{1, 1, 0x10, 0x10, 0x10, "INNER"}};
  qdi::Unit unit = simple_unit("PROG", {inner});
  unit.programs[0] = cu;
  prg_node* root = adopt(unit);
  ASSERT_NE(root, nullptr);
  prg_node* inner_node = root->first_child;
  struct row {
    const char* module;
    const char* section;
    uint32_t offset;
    prg_node* node;
  } rows[] = {
      {"libprog.so", "PROG.text", 0x1F, inner_node},  // the last offset of a range
      {"libprog.so", "PROG.text", 0x20, nullptr},
      {"libprog.so", "PROG.text", 0x0, nullptr},      // the root is no program of the walk
      {"libprog.so", "PROG.data", 0x10, nullptr},     // no code section of that name
      {"libprog.so", "OTHER.text", 0x10, nullptr},    // no unit of that program ID
      {"libother.so", "PROG.text", 0x10, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.section) + " " + std::to_string(r.offset));
    prg_node* found = nullptr;
    int16_t kind = -1;
    int result = -1;
    call([&] {
      tgt_location at{svc_cstr_to_text(r.module, 2), svc_cstr_to_text(r.section, 2), nullptr, r.offset, 0};
      result = prg_find_by_address(&at, &found, &kind);
    });
    EXPECT_EQ(result, r.node != nullptr ? 1 : 0);
    EXPECT_EQ(found, r.node);
    if (r.node != nullptr) {
      EXPECT_EQ(kind, kEntryCode);
    }
  }
}

// Every entry of the section table is found, the 8-byte kinds at the
// record's very end too.
TEST_F(ProgramTreeUnitsTest, TheSectionTablesLastEntryIsFoundWhateverItsSize) {
  qdi::Program cu = compilation_unit("PROG");
  cu.code_sections = {{1, "PROG.text"}};
  cu.table_entries = {{4, 6, "", 0x1234}, {15, 9, ""}};
  qdi::Unit unit = simple_unit("PROG", {});
  unit.programs[0] = cu;
  prg_node* root = adopt(unit);
  ASSERT_NE(root, nullptr);
  struct row {
    int16_t number;
    uint16_t kind;
    uint32_t value;
  };
  for (const row& r : {row{1, 2, 0}, row{6, 4, 0x1234}, row{9, 15, 0}, row{10, kNoStorageEntry, 0}}) {
    SCOPED_TRACE(r.number);
    counted_text* name = nullptr;
    uint32_t found = 0;
    call([&] { EXPECT_EQ(rec_storage_entry(root, r.number, &name, &found), r.kind); });
    EXPECT_EQ(found, r.value);
  }
}

TEST_F(ProgramTreeUnitsTest, SecondaryEntryNamesMatchOnlyWithBit31) {
  qdi::Program program;
  program.record_kind = 1;
  program.id = 2;
  program.name = "PROG";
  program.named = {{1, 1, 0x10, 0x10, 0x8, "FIRST"}, {1, 1, 0x18, 0x18, 0x8, "ALT"}};
  prg_node* root = adopt(simple_unit("UNIT", {program}));
  ASSERT_NE(root, nullptr);
  struct row {
    const char* name;
    uint32_t mask;
    int result;
  } rows[] = {
      {"ALT", 0x80000002u, kNameFound},
      {"ALT", 0x2, kNameNotFound},
      {"FIRST", 0x80000002u, kNameNotFound},  // the first entry name is the program's own: never an entry visit
      {"PROG", 0x80000002u, kNameFound},
  };
  for (const row& r : rows) {
    prg_node* found = nullptr;
    int result = -1;
    call([&] {
      name_record* name = svc_make_name(static_cast<uint16_t>(std::strlen(r.name)), 0, r.name, 2);
      result = prg_find_by_name(name, nullptr, r.mask, &found);
    });
    EXPECT_EQ(result, r.result) << r.name << " " << r.mask;
    if (r.result == kNameFound) {
      EXPECT_EQ(found, root->first_child);
    }
  }
  // A visit answering something other than 0, 1 or 100 for an entry name.
  EXPECT_EQ(call([&] {
              prg_walk_kinds(root, 0x80000002u,
                             [](const prg_visit& v, void*) { return v.kind == kEntryNameVisit ? 7 : 1; }, nullptr);
            }),
            -1);
  EXPECT_THAT(dialogue::messages, ::testing::ElementsAre(told{9999, "11307"}));
}

}  // namespace
}  // namespace debugengine::testing
