// A program that loads formengine by name opens a session, finds a form
// through the session's form list and reads its constants; and scans a
// medium laid out by the records of the form model's header.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "forms/engine/form_files/form_access.h"
#include "testing/local_printers.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using formengine::form_model::PMACSTBL;
using formengine::form_model::PMedConst;

// The engine beside this program, named whole: a bare name would be looked
// up along the run path of whoever calls dlopen, which is the sanitizer's
// run-time where that is a library of its own.
std::string engine_path() { return platform::os::module_folder(nullptr) + "libformengine.so"; }

TEST(FormAccess, FoundThroughTheExports) {
  // The engine loads formdefs for the form and lets it go with it: its
  // block registry must go with the library (the leak check sees it).
  void* engine = dlopen(engine_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(engine, nullptr) << dlerror();
  auto open = reinterpret_cast<decltype(&ZelpOpenLib)>(dlsym(engine, "ZelpOpenLib"));
  auto close = reinterpret_cast<decltype(&ZelpCloseLib)>(dlsym(engine, "ZelpCloseLib"));
  auto change = reinterpret_cast<decltype(&PMedChange)>(dlsym(engine, "PMedChange"));
  auto constants = reinterpret_cast<decltype(&PMedGetConst)>(dlsym(engine, "PMedGetConst"));
  auto get_field = reinterpret_cast<decltype(&PMedGetFld)>(dlsym(engine, "PMedGetFld"));
  auto get_group = reinterpret_cast<decltype(&PMedGetGroup)>(dlsym(engine, "PMedGetGroup"));
  auto by_program = reinterpret_cast<decltype(&PMedPrg2FldName)>(dlsym(engine, "PMedPrg2FldName"));
  auto by_name = reinterpret_cast<decltype(&PMedSchName)>(dlsym(engine, "PMedSchName"));
  ASSERT_TRUE(open && close && change && constants && get_field && get_group && by_program && by_name);

  testing_support::TempDir dir;
  const testing_support::LocalPrinters printers;
  fs::create_directories(dir.file("forms"));
  fs::copy_file(std::string(FORMDEFS_FIXTURES) + "/class0_v11_a.fdi", dir.file("forms/F1.pmd"));
  std::ofstream(dir.file("printer.ini")) << "MEDDIR " << dir.file("forms") << "\nMEDSUF pmd\n";
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  const intptr_t session = open(&openblk, &ctl, dir.file("printer.ini").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(session, -1);
  Medt* medt = reinterpret_cast<formengine::Zelct*>(session)->medt;

  // A session in medium mode reads only forms with the printer-kind flag;
  // an outside reader takes F1, which has none, all the same.
  medt->mode_flags |= 2;
  PMACSTBL* table = change(medt, "F1");
  ASSERT_NE(table, nullptr) << medt->error_kind << " " << medt->error_detail;
  EXPECT_EQ(medt->mode_flags, 3u);
  EXPECT_EQ(change(medt, "F1"), table);  // found again, not read again
  const PMedConst* c = constants(table);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c, table->constants);
  EXPECT_NE(c->definition_flags & formengine::form_model::kPositionsAbsolute, 0);
  // The form has no fields, groups or drawing items: every scan and search
  // ends at once, and an unknown search type finds nothing.
  EXPECT_EQ(get_field(table, 0x8001), nullptr);
  EXPECT_EQ(get_field(table, 0x8002), nullptr);
  EXPECT_EQ(get_group(table, 4), nullptr);
  EXPECT_EQ(by_program(table, "ANY-NAME"), nullptr);
  void* found = nullptr;
  EXPECT_EQ(by_name(&found, table, "DE", 0), -1);
  EXPECT_EQ(by_name(&found, table, "DE", 3), -1);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(change(medt, "NONE"), nullptr);
  EXPECT_EQ(medt->error_kind, -9);
  EXPECT_EQ(close(session, &ctl), 0);
  // The engine stays loaded, as it does in a program that uses it.
}

// A medium as the model's header lays it out: fields A and B (A filled
// from a UCS-2 program data name), two drawing items named D, groups G1
// (A), G2 (B and the second D) of kind 4 and G3 of kind 2.
struct HandMadeMedium {
  std::vector<uint8_t> fields = std::vector<uint8_t>(2 * sizeof(formengine::form_model::PMedItem));
  std::vector<uint8_t> drawings = std::vector<uint8_t>(2 * formengine::form_model::kDrawingRecordSize);
  formengine::form_model::PMedIndex index[4] = {};
  formengine::form_model::PMedIndex g1[1] = {}, g2[2] = {};
  formengine::form_model::PMedGroup groups[3] = {};
  formengine::form_model::PMACSTBL table = {};
  const char program_name[6] = {'A', 0, 'B', 0, 0, 0};

  HandMadeMedium() {
    using namespace formengine::form_model;
    auto entry = [](PMedIndex& e, const char* name, uint8_t item_class, uint16_t item) {
      std::memset(e.name, ' ', 8);
      std::memcpy(e.name, name, std::strlen(name));
      e.item_class = item_class;
      e.item = item;
      e.selector = 0;
    };
    entry(index[0], "A", kIndexItem, 0);
    entry(index[1], "B", kIndexItem, 1);
    entry(index[2], "D", kIndexDrawing, 0);
    entry(index[3], "D", kIndexDrawing, 1);
    g1[0] = index[0];
    g2[0] = index[1];
    g2[1] = index[3];
    const char* names[3] = {"G1      ", "G2      ", "G3      "};
    for (int i = 0; i < 3; ++i) {
      std::memcpy(groups[i].name, names[i], 8);
      groups[i].kind = i < 2 ? 4 : 2;
    }
    groups[0].index = g1;
    groups[0].index_count = 1;
    groups[1].index = g2;
    groups[1].index_count = 2;
    auto* a = reinterpret_cast<PMedItem*>(fields.data());
    a[0].head.program_name = program_name;
    table.source = kSourceFormdefs;
    table.code_kind = 16;
    table.index = index;
    table.index_count = 4;
    table.groups = groups;
    table.group_count = 3;
    table.items[kTableSelector0] = fields.data();
    table.item_counts[kTableSelector0] = 2;
    table.drawings = drawings.data();
    table.drawing_count = 2;
  }
  void* drawing(int i) { return drawings.data() + i * formengine::form_model::kDrawingRecordSize; }
  void* field(int i) { return fields.data() + i * sizeof(formengine::form_model::PMedItem); }
};

TEST(FormAccess, ScansThroughTheExports) {
  void* engine = dlopen(engine_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(engine, nullptr) << dlerror();
  auto get_field = reinterpret_cast<decltype(&PMedGetFld)>(dlsym(engine, "PMedGetFld"));
  auto get_group = reinterpret_cast<decltype(&PMedGetGroup)>(dlsym(engine, "PMedGetGroup"));
  auto by_program = reinterpret_cast<decltype(&PMedPrg2FldName)>(dlsym(engine, "PMedPrg2FldName"));
  auto by_name = reinterpret_cast<decltype(&PMedSchName)>(dlsym(engine, "PMedSchName"));
  ASSERT_TRUE(get_field && get_group && by_program && by_name);
  HandMadeMedium m;
  PMACSTBL* t = &m.table;
  // 0x8001 twice goes on with the scan; the end starts it again.
  EXPECT_EQ(get_field(t, 0x8001), m.field(0));
  EXPECT_EQ(get_field(t, 0x8001), m.field(1));
  EXPECT_EQ(get_field(t, 0x8001), nullptr);
  EXPECT_EQ(get_field(t, 0x8001), m.field(0));
  // Kind 4 until none is left, again none, then kind 2 and kind 4 anew.
  EXPECT_EQ(get_group(t, 4), &m.groups[0]);
  EXPECT_EQ(get_field(t, 1), m.field(0));
  EXPECT_EQ(get_field(t, 1), nullptr);
  EXPECT_EQ(get_group(t, 4), &m.groups[1]);
  EXPECT_EQ(get_group(t, 4), nullptr);
  EXPECT_EQ(get_group(t, 4), nullptr);
  EXPECT_EQ(get_group(t, 2), &m.groups[2]);
  EXPECT_EQ(get_group(t, 4), &m.groups[0]);
  // Type 2 looks in the current group first; type 3 finds nothing.
  void* found = nullptr;
  EXPECT_EQ(by_name(&found, t, "D", 2), 2);
  EXPECT_EQ(found, m.drawing(0));
  EXPECT_EQ(by_name(&found, t, "G2", 0), 0);
  EXPECT_EQ(found, &m.groups[1]);
  EXPECT_EQ(by_name(&found, t, "D", 2), 2);
  EXPECT_EQ(found, m.drawing(1));
  EXPECT_EQ(by_name(&found, t, "G2", 3), -1);
  // UCS-2 program data names end with two zero bytes.
  const char ab[] = {'A', 0, 'B', 0, 0, 0};
  const char a[] = {'A', 0, 0, 0};
  EXPECT_EQ(by_program(t, ab), &m.index[0]);
  EXPECT_EQ(by_program(t, a), nullptr);
}

}  // namespace
