// The module symbol index of the test program and of the test library,
// checked against what nm, readelf (binutils) and eu-readelf (elfutils)
// read from the same files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/target/testing/stopped_target.h"
#include "outside/dbgalloc/dbgalloc.h"
#include "testing/temp_dir.h"

using namespace dbgtarget;
using namespace dbgtarget_test;

namespace {

// Registers files at chosen load bases and compares the resulting index with what the binary tools
// print for the same files. An expected address is therefore the base plus the value in the file.
// The fixture's tests cover section ranges, program areas, object names, address lookup and files
// that cannot be indexed. The last two tests build a fresh target for each round, because they
// vary the registered name or the number of allocations allowed and check for leaks every time.
constexpr uint64_t kBase = 0x7e0000000000;

// Keeps the order of the list, which the tests compare as well as the names.
std::vector<std::string> area_ids(const pgmarea* area) {
  std::vector<std::string> ids;
  for (; area != nullptr; area = area->next) ids.push_back(area->program_id);
  return ids;
}

// Searches the areas of one section only, as a program can have an area in several. Gives null
// when the id has none there.
const pgmarea* area_of(const lmentry* module, int32_t section, const std::string& id) {
  for (const pgmarea* area = module->groups[section].areas; area != nullptr; area = area->next)
    if (id == area->program_id) return area;
  return nullptr;
}

class ModuleIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    dbgalloc_reset_counters();
    info_ = test_target::index_only_target();
    ASSERT_NE(info_, nullptr);
  }
  void TearDown() override {
    tgt_free_target(info_);
    // Every block was freed once by the target layer itself.
    EXPECT_EQ(dbgalloc_counters().bad_frees, 0u);
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  }
  // Drops the detail code; a test that needs it calls add_image directly.
  int32_t add(const std::string& path, uint64_t base) {
    int32_t detail = 0;
    return test_target::add_image(info_, path.c_str(), base, &detail);
  }
  dbginf* info_ = nullptr;
};

TEST_F(ModuleIndex, TestProgramMatchesTheTools) {
  const std::string program = own_program();
  ASSERT_EQ(add(program, kBase), 0);
  // The file name is in lower case: the lookup ignores case.
  const lmentry* module = tgt_find_module(info_->state, "DBGTARGET_TEST");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->load_base, kBase);

  // The order must follow the kSect constants, since one number indexes both this table and the
  // module's ranges.
  const char* sections[] = {".text", ".data", ".rodata", ".bss"};
  for (int32_t type = 0; type < kSectCount; ++type) {
    SectionFacts facts = readelf_section(program, sections[type]);
    // Stops at a missing section, whose size of 0 would put the expected last address below the
    // first.
    ASSERT_NE(facts.size, 0u) << sections[type];
    EXPECT_EQ(module->ranges[type].first, kBase + facts.address) << sections[type];
    // The last address is inclusive: a section at 0x1000 of size 0x100 ends at kBase + 0x10FF.
    EXPECT_EQ(module->ranges[type].last, kBase + facts.address + facts.size - 1) << sections[type];
    EXPECT_TRUE(module->groups[type].present);
  }

  struct Area {
    const char* id;
    const char* kind;
    int32_t section;
  };
  for (const Area& row : {Area{"PROGA", "CODE", kSectText}, Area{"PROGA", "DATA", kSectData},
                          Area{"PROGA", "LIT", kSectRodata}, Area{"PROGB", "CODE", kSectText},
                          Area{"TWIN1", "CODE", kSectText}, Area{"TWIN2", "CODE", kSectText}}) {
    // Gives names such as "$PROGA.CODE". The symbol with ".SZ" added carries the size as its
    // value, so the load base is added to the start but not to the size.
    std::string start = std::string("$") + row.id + "." + row.kind;
    const pgmarea* area = area_of(module, row.section, row.id);
    ASSERT_NE(area, nullptr) << start;
    EXPECT_EQ(area->start, kBase + nm_value(program, start)) << start;
    EXPECT_EQ(area->size, nm_value(program, start + ".SZ")) << start;
  }
  // A start without its size gives no area; no program has uninitialised data.
  EXPECT_EQ(area_of(module, kSectText, "LONE"), nullptr);
  EXPECT_EQ(module->groups[kSectBss].areas, nullptr);

  // The twins share a start: listed in the reverse of the order in which
  // their first symbols appear in the symbol table. The object names are
  // in the reverse of that table's order; one without "$" is none.
  std::vector<std::string> twins_in_table, objects_in_table;
  // The expected order is taken from the file's own symbol table, so the test does not depend on
  // how the linker arranged the symbols.
  for (const SymbolFacts& symbol : eu_readelf_symbols(program)) {
    if (symbol.name.rfind("$TWIN", 0) == 0) {
      std::string id = symbol.name.substr(1, 5);
      // A twin has more than one symbol, a start and a size at least; only its first appearance
      // counts for the order.
      if (std::find(twins_in_table.begin(), twins_in_table.end(), id) == twins_in_table.end())
        twins_in_table.push_back(id);
    }
    // The length test keeps size() - 4 from wrapping around on short names. "$proga.OBJ" is kept
    // as "proga.OBJ".
    if (symbol.name.front() == '$' && symbol.name.size() > 4 &&
        symbol.name.compare(symbol.name.size() - 4, 4, ".OBJ") == 0)
      objects_in_table.push_back(symbol.name.substr(1));
  }
  ASSERT_EQ(twins_in_table.size(), 2u);
  std::vector<std::string> ids = area_ids(module->groups[kSectText].areas);
  // If the table names TWIN1 first, the list has to end with TWIN2, TWIN1.
  EXPECT_EQ(ids, (std::vector<std::string>{"PROGA", "PROGB", twins_in_table[1], twins_in_table[0]}));
  // PROGA counts once although it has three areas, and LONE does not count.
  EXPECT_EQ(module->program_count, 4u);

  std::vector<std::string> objects;
  for (const object_name* name = module->objects; name != nullptr; name = name->next) objects.push_back(name->name);
  EXPECT_EQ(objects, std::vector<std::string>(objects_in_table.rbegin(), objects_in_table.rend()));
  // The fixed names keep the comparison above from passing on two empty lists.
  EXPECT_EQ(objects, (std::vector<std::string>{"progb.OBJ", "proga.OBJ"}));
  EXPECT_EQ(module->object_count, 2u);
}

TEST_F(ModuleIndex, LibraryWithoutBssGetsItsRangeFromTheUninitialisedAreas) {
  const std::string library = fixture("libdbgprograms.so");
  ASSERT_EQ(add(library, kBase), 0);
  const lmentry* module = tgt_find_module(info_->state, "libdbgprograms.so");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(readelf_section(library, ".bss").size, 0u);

  SectionFacts data = readelf_section(library, ".data");
  uint64_t lowest = kBase + nm_value(library, "$LIBP1.BSS");
  // Start plus size is one past the end of the second area, hence the - 1 for an inclusive limit.
  uint64_t highest = kBase + nm_value(library, "$LIBP2.BSS") + nm_value(library, "$LIBP2.BSS.SZ") - 1;
  EXPECT_TRUE(module->groups[kSectBss].present);
  EXPECT_EQ(module->ranges[kSectBss].first, lowest);
  EXPECT_EQ(module->ranges[kSectBss].last, highest);
  EXPECT_EQ(module->ranges[kSectData].first, kBase + data.address);
  // The data range ends right before the first uninitialised area, so no address belongs to both
  // ranges.
  EXPECT_EQ(module->ranges[kSectData].last, lowest - 1);
  EXPECT_EQ(area_ids(module->groups[kSectBss].areas), (std::vector<std::string>{"LIBP1", "LIBP2"}));
  // The values elfutils reads agree with binutils'.
  bool listed = false;
  for (const SymbolFacts& symbol : eu_readelf_symbols(library)) {
    if (symbol.name != "$LIBP1.CODE") continue;
    EXPECT_EQ(symbol.value, nm_value(library, "$LIBP1.CODE"));
    listed = true;
  }
  // Without this the loop would pass silently if the symbol were not in the listing.
  EXPECT_TRUE(listed);
}

TEST_F(ModuleIndex, TwoModulesOfOneFileNameKeepSeparateEntries) {
  const std::string library = fixture("libdbgprograms.so");
  const uint64_t second = kBase + 0x100000;
  ASSERT_EQ(add(library, kBase), 0);
  ASSERT_EQ(add(library, second), 0);
  std::vector<uint64_t> bases;
  for (const lmentry* module = info_->state->modules; module != nullptr; module = module->next) {
    bases.push_back(module->load_base);
    EXPECT_EQ(module->program_count, 2u);
  }
  // The newest registration stands first in the list.
  EXPECT_EQ(bases, (std::vector<uint64_t>{second, kBase}));
  for (uint64_t base : {kBase, second}) {
    addrinf where{};
    where.addrs = base + nm_value(library, "$LIBP2.CODE") + 3;
    int32_t detail = 0;
    // Works back from an address: three bytes past the start of LIBP2's code must give that id and
    // offset 3, whichever of the two copies holds the address.
    ASSERT_EQ(dbqrsect(info_, &where, &detail), 0);
    EXPECT_STREQ(where.progid_name_ptr, "LIBP2");
    EXPECT_EQ(where.offset, 3u);
  }
}

TEST_F(ModuleIndex, FilesThatAreNoImagesRegisterWithAnEmptyIndex) {
  testing_support::TempDir folder;
  std::string text_file = folder.file("not_an_image.so");
  FILE* file = fopen(text_file.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("plain text, no ELF header", file);
  fclose(file);
  // A file without an ELF header is still registered and can be found by name; it just has no
  // sections.
  ASSERT_EQ(add(text_file, kBase), 0);
  const lmentry* module = tgt_find_module(info_->state, "not_an_image.so");
  ASSERT_NE(module, nullptr);
  for (const section_group& group : module->groups) EXPECT_FALSE(group.present);
  addrinf where{};
  where.addrs = kBase + 0x10;
  int32_t detail = 0;
  // The address is just above the module's base, but with no section range to hold it the lookup
  // finds no module.
  EXPECT_EQ(dbqrsect(info_, &where, &detail), kTgtNoModule);

  // A file that cannot be opened is different: the call fails and leaves no entry.
  EXPECT_EQ(add(folder.file("no_such_library.so"), kBase + 0x10000), kTgtSystemCall);
  EXPECT_EQ(tgt_find_module(info_->state, "no_such_library.so"), nullptr);

  // A module with programs but without .rodata is dropped from the index.
  int32_t dropped = 0;
  EXPECT_EQ(test_target::add_image(info_, fixture("libdbgdropped.so").c_str(), kBase + 0x20000, &dropped),
            kTgtSystemCall);
  EXPECT_EQ(dropped, 22910);
  EXPECT_EQ(tgt_find_module(info_->state, "libdbgdropped.so"), nullptr);
  // Confirms that the fixture really lacks .rodata, the condition that the refusal above is about.
  EXPECT_EQ(readelf_section(fixture("libdbgdropped.so"), ".rodata").size, 0u);
}

// The hooked libraries are read for their exports alone, never for "$"
// symbols; any other module is read for its "$" symbols, never for hooks.
TEST(ModuleIndexHooks, HookedLibrariesGiveNoProgramsAndOtherModulesNoHooks) {
  struct Row {
    const char* file;
    const char* registered_as;
    uint32_t programs;
    bool hooked;
  };
  // The registered name, not the content, decides how a file is read. The same library gives two
  // programs under its own name and none as libruncore.so; libruncorealt.so fills its hook only
  // under its own name.
  for (const Row& row : {Row{"libdbgprograms.so", "libdbgprograms.so", 2, false},
                         Row{"libdbgprograms.so", "libruncore.so", 0, false},
                         Row{"libruncorealt.so", "libplain.so", 0, false},
                         Row{"libruncorealt.so", "libruncorealt.so", 0, true}}) {
    SCOPED_TRACE(row.registered_as);
    dbgalloc_reset_counters();
    dbginf* info = test_target::index_only_target();
    ASSERT_NE(info, nullptr);
    // The file is opened here because tgt_index_image takes the name separately from the image,
    // which lets one file be registered under another's name.
    int fd = open(fixture(row.file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Elf* image = open_image(fd);
    tgt_new_module(info->state, kBase);
    EXPECT_EQ(tgt_index_image(info->state, row.registered_as, image, kBase), 0);
    // The image goes before its descriptor, as libelf may still read through the descriptor while
    // the image is open.
    close_image(image);
    close(fd);
    const lmentry* module = tgt_find_module(info->state, row.registered_as);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->program_count, row.programs);
    // Slot 17 belongs to the export RTALDBGI of libruncorealt.so.
    EXPECT_EQ(info->state->hooks[17].address != 0, row.hooked);
    tgt_free_target(info);
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  }
}

// Whichever allocation fails, the registration answers -14 and leaves no
// entry behind, or completes; nothing leaks either way.
TEST(ModuleIndexMemory, EveryFailedAllocationLeavesNoHalfBuiltEntry) {
  const std::string program = own_program();
  bool completed = false;
  // Each round lets one more allocation succeed, so the failure moves through the registration
  // step by step until nothing fails. The limit of 2000 only ends a loop that would never
  // complete, which the last check then reports.
  for (int32_t allowed = 0; !completed && allowed < 2000; ++allowed) {
    dbgalloc_reset_counters();
    dbginf* info = test_target::index_only_target();
    ASSERT_NE(info, nullptr);
    // Set after the target is built, so that only the registration's allocations are counted and
    // made to fail.
    dbgalloc_fail_after(allowed);
    int32_t detail = 0;
    int32_t result = test_target::add_image(info, program.c_str(), kBase, &detail);
    dbgalloc_fail_after(-1);
    if (result == 0) {
      completed = true;
      EXPECT_EQ(tgt_find_module(info->state, "dbgtarget_test")->program_count, 4u);
    } else {
      ASSERT_EQ(result, kTgtNoMemory) << allowed;
      // The target started without modules, so an empty list means that the unfinished entry was
      // taken out again.
      EXPECT_EQ(info->state->modules, nullptr) << allowed;
    }
    tgt_free_target(info);
    // The counters start afresh in every round, so a leak is reported with the number of
    // allocations that led to it.
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u) << allowed;
    EXPECT_EQ(dbgalloc_counters().bad_frees, 0u) << allowed;
  }
  EXPECT_TRUE(completed);
}

}  // namespace
