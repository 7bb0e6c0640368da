// A program that loads formengine by name opens a session, finds a form
// through the session's form list and reads its constants.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "forms/engine/medium_list/form_access.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using formengine::media::PMACSTBL;
using formengine::media::PMedConst;

TEST(FormAccess, FoundThroughTheExports) {
  // formdefs keeps a registry for the life of its process image: the
  // library stays loaded so that the release of a form does not strand it.
  static void* formdefs = dlopen("libformdefs.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(formdefs, nullptr) << dlerror();
  void* engine = dlopen("libformengine.so", RTLD_NOW | RTLD_LOCAL);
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
  fs::create_directories(dir.file("forms"));
  fs::copy_file(std::string(FORMDEFS_FIXTURES) + "/class0_v11_a.fdi", dir.file("forms/F1.pmd"));
  std::ofstream(dir.file("printer.ini")) << "MEDDIR " << dir.file("forms") << "\nMEDSUF pmd\n";
  forms::ZelpOpenBlk openblk{};
  forms::ZelpCtlRec ctl{};
  const intptr_t session = open(&openblk, &ctl, dir.file("printer.ini").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(session, -1);
  Medt* medt = reinterpret_cast<formengine::Zelct*>(session)->medt;

  PMACSTBL* table = change(medt, "F1");
  ASSERT_NE(table, nullptr) << medt->error_kind << " " << medt->error_detail;
  EXPECT_EQ(change(medt, "F1"), table);  // found again, not read again
  const PMedConst* c = constants(table);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c, table->constants);
  EXPECT_NE(c->definition_flags & formengine::media::kPositionsAbsolute, 0);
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

}  // namespace
