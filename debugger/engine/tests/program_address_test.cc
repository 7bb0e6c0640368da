// Programs found by a code address (module, program section, offset) in a
// unit the reader loaded: the program-section name picks the unit and, in
// its section table, the section number; the code ranges pick the node.
#include "debugger/engine/modules/load_modules.h"
#include "debugger/engine/programs/program_tree.h"
#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/tests/debug_info_fixture.h"

namespace debugengine::testing {
namespace {

TEST_F(DebugInfoTest, ProgramsAreFoundByCodeAddress) {
  qdi::Program cu = compilation_unit("PROG");
  cu.code_sections = {{1, "PROG.text"}};

  qdi::Program inner;
  inner.record_kind = 22;
  inner.id = 2;
  inner.name = "INNER";
  inner.named = {{1, 1, 0x10, 0x10, 0x10, "INNER"}};
  qdi::Unit unit = simple_unit("PROG", {inner});
  unit.programs[0] = cu;
  write("PROG.qdi", qdi::file_bytes({unit}));
  set_dirs({dir()});
  ASSERT_EQ(load("PROG.OBJ"), 0);
  ASSERT_NE(chain_, nullptr);
  prg_node* root = chain_;
  prg_node* inner_node = root->first_child;
  chain_ = nullptr;  // the module owns the unit now
  call([&] {
    load_module* record = lm_create(3, "libprog.so", nullptr, nullptr, 0, 0, 1);
    lm_add(&session_.modules, record);
    root->parent = reinterpret_cast<prg_node*>(record);
    lm_add_tu(record, root);
  });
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
    if (r.node != nullptr) EXPECT_EQ(kind, kEntryCode);
  }
  call([&] {
    dbi_free_unit(root);
    lm_free_chain(session_.modules);
    session_.modules = nullptr;
  });
}

}  // namespace
}  // namespace debugengine::testing
