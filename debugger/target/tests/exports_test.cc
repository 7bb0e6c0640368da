// The hook table and dbqrfadr in a child that has libruncore.so and the C
// library loaded, checked against nm -D plus the load base the procfs maps
// file shows; the dynamic table read from the child's memory; an indirect
// function that is never handed out as code; a module's GNU hash table
// whose count of unhashed symbols is out of bounds.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debugger/target/exports/hook_table.h"
#include "debugger/target/exports/remote_exports.h"
#include "debugger/target/index/module_index.h"
#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/target/testing/stopped_target.h"
#include "outside/dbgalloc/dbgalloc.h"

extern "C" int32_t qtrdbgfg;  // libruncore.so's debug flag

using namespace dbgtarget;
using namespace dbgtarget_test;

namespace {

// A reference the linker keeps, so that libruncore.so is loaded.
int32_t* volatile runcore_flag = &qtrdbgfg;

std::string path_of(const lmentry* module) { return std::string(module->directory) + module->file_name; }

class ExportsInTheChild : public ::testing::Test {
 protected:
  void SetUp() override {
    // The child must have libruncore.so mapped: this program links it.
    ASSERT_NE(runcore_flag, nullptr);
    child_ = std::make_unique<StoppedChild>();
    ASSERT_GT(child_->pid(), 0);
    info_ = test_target::stopped_target(static_cast<uint32_t>(child_->pid()));
    ASSERT_NE(info_, nullptr);
  }
  void TearDown() override {
    tgt_free_target(info_);
    child_.reset();
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  }
  std::unique_ptr<StoppedChild> child_;
  dbginf* info_ = nullptr;
};

TEST_F(ExportsInTheChild, FoundAddressesAreNmPlusTheMappedBase) {
  struct Row {
    const char* loadname;
    const char* accepted;
    const char* module;
    const char* symbol;
  };
  for (const Row& row : {Row{"libruncore.so", "qtrdbgfg", "libruncore.so", "qtrdbgfg"},
                         Row{"LIBRUNCORE.SO", "QTR7LKTC", "libruncore.so", "QTR7LKTC"},
                         Row{"libruncore.so", "QTR7LKLB", "libruncore.so", "QTR7LKLB"},
                         Row{"libruncore.so", "QTRCINT3", "libruncore.so", "QTRCINT3"},
                         Row{"libc.so.6", "GlobalAlloc", "libc.so.6", "calloc"},
                         Row{"libc.so.6", "GlobalFree", "libc.so.6", "free"},
                         Row{"libc.so.6", "ExitProcess", "libc.so.6", "exit"},
                         Row{"libc.so.6", "CreateThread", "libc.so.6", "pthread_create"},
                         Row{"libc.so.6", "ExitThread", "libc.so.6", "pthread_exit"}}) {
    const lmentry* module = tgt_find_module(info_->state, row.module);
    ASSERT_NE(module, nullptr) << row.module;
    uint64_t base = mapped_base(child_->pid(), row.module);
    ASSERT_NE(base, 0u) << row.module;
    EXPECT_EQ(module->load_base, base) << row.module;
    uint64_t found = 0;
    ASSERT_EQ(dbqrfadr(info_, row.loadname, row.accepted, &found), 0) << row.accepted;
    EXPECT_EQ(found, base + nm_value(path_of(module), row.symbol, true)) << row.accepted;
  }
  EXPECT_TRUE(tgt_hooks_complete(info_, 1));
}

// The engine's list names the newest module first: the program, registered
// before its libraries, comes last; each entry carries its code range.
TEST_F(ExportsInTheChild, ModuleListNamesTheNewestFirst) {
  ASSERT_GT(info_->loadno, 2u);
  EXPECT_STREQ(info_->lmntxtpp[0]->loadname, info_->state->modules->file_name);
  const lmntxt* program = info_->lmntxtpp[info_->loadno - 1];
  EXPECT_STREQ(program->loadname, "dbgtarget_test");
  EXPECT_EQ(std::string(program->pathname) + program->loadname, own_program());
  const lmentry* module = tgt_find_module(info_->state, "dbgtarget_test");
  EXPECT_EQ(program->dwTextStart, module->ranges[kSectText].first);
  EXPECT_EQ(program->dwTextEnd, module->ranges[kSectText].last);
  for (uint32_t i = 0; i < info_->loadno; ++i) {
    EXPECT_EQ(info_->lmntxtpp[i]->next, nullptr);
    EXPECT_STRNE(info_->lmntxtpp[i]->loadname, "linux-vdso.so.1");
  }
}

TEST_F(ExportsInTheChild, UnknownOrForeignNamesAreRefused) {
  struct Row {
    const char* loadname;
    const char* exportname;
    uint64_t addrs_after;  // 1: left as it was
  };
  for (const Row& row : {Row{"libruncorealt.so", "qtrdbgfg", 0}, Row{"libc.so.6", "DebugBreak", 1},
                         Row{"libc.so.6", "calloc", 1}, Row{"libc.so.6", "GetModuleFileNameA", 1},
                         Row{"libc.so.6", "SetProcessShutdownParameters", 1}, Row{"libruncore.so", "QTR7lktc", 1},
                         Row{"libruncorealt.so", "RTALDBGI", 1}}) {
    uint64_t found = 1;
    EXPECT_EQ(dbqrfadr(info_, row.loadname, row.exportname, &found), kTgtUnknownExport) << row.exportname;
    EXPECT_EQ(found, row.addrs_after) << row.exportname;
  }
  uint64_t found = 0;
  EXPECT_EQ(dbqrfadr(info_, nullptr, "qtrdbgfg", &found), kTgtBadArgument);
  EXPECT_EQ(dbqrfadr(info_, "libruncore.so", "qtrdbgfg", nullptr), kTgtBadArgument);
}

TEST_F(ExportsInTheChild, DynamicTableInMemoryAgreesWithTheFile) {
  const lmentry* runcore = tgt_find_module(info_->state, "libruncore.so");
  ASSERT_NE(runcore, nullptr);
  uint64_t found = 0;
  int32_t detail = 0;
  ASSERT_EQ(tgt_find_remote_export(info_->state, runcore->image_address, "qtrdbgfg", &found, &detail), 0);
  EXPECT_EQ(found, runcore->load_base + nm_value(path_of(runcore), "qtrdbgfg", true));
  EXPECT_EQ(tgt_find_remote_export(info_->state, runcore->image_address, "NO_SUCH_EXPORT", &found, &detail),
            kTgtSystemCall);
  EXPECT_EQ(detail, 20907);
  // Not an ELF header, and no readable memory at all.
  EXPECT_EQ(tgt_find_remote_export(info_->state, runcore->image_address + 0x40, "qtrdbgfg", &found, &detail),
            kTgtSystemCall);
  EXPECT_EQ(detail, 20901);
  EXPECT_EQ(tgt_find_remote_export(info_->state, 0x10, "qtrdbgfg", &found, &detail), kTgtSystemCall);
  EXPECT_EQ(detail, 20900);
}

TEST_F(ExportsInTheChild, RemovingTheOwnerClearsItsSlots) {
  const lmentry* runcore = tgt_find_module(info_->state, "libruncore.so");
  ASSERT_NE(runcore, nullptr);
  char name[520];
  ASSERT_EQ(tgt_module_freed(runcore->load_base, info_->state, name), 0);
  EXPECT_STREQ(name, "libruncore.so");
  uint64_t found = 7;
  EXPECT_EQ(dbqrfadr(info_, "libruncore.so", "qtrdbgfg", &found), kTgtUnknownExport);
  EXPECT_EQ(found, 7u);
  EXPECT_EQ(info_->state->hooks[10].address, 0u);
  EXPECT_EQ(tgt_module_freed(1, info_->state, name), kTgtUnknownModuleName);
}

// A module as it lies in memory with a GNU hash table whose buckets are
// all empty, so that its symbols are the `unhashed` ones before the first
// hashed index: a null symbol and "plugin_entry". The image goes into a
// memory file that stands for the debuggee's memory (addresses as offsets).
std::vector<uint8_t> module_with_unhashed_symbols(uint32_t unhashed) {
  std::vector<uint8_t> image(0x600, 0);
  auto put = [&](size_t at, const auto& value) { std::memcpy(image.data() + at, &value, sizeof value); };
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_machine = EM_X86_64;
  header.e_phoff = sizeof header;
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = 2;
  put(0, header);
  Elf64_Phdr load{PT_LOAD, PF_R | PF_X, 0, 0, 0, 0x600, 0x600, 0x1000};
  Elf64_Phdr dynamic{PT_DYNAMIC, PF_R, 0x200, 0x200, 0x200, 0x50, 0x50, 8};
  put(sizeof header, load);
  put(sizeof header + sizeof load, dynamic);
  const Elf64_Dyn entries[] = {{DT_SYMTAB, {0x300}}, {DT_STRTAB, {0x400}}, {DT_STRSZ, {0x40}},
                               {DT_GNU_HASH, {0x500}}, {DT_NULL, {0}}};
  for (size_t i = 0; i < std::size(entries); ++i) put(0x200 + i * sizeof(Elf64_Dyn), entries[i]);
  Elf64_Sym entry{};
  entry.st_name = 1;
  entry.st_info = ELF64_ST_INFO(STB_GLOBAL, STT_FUNC);
  entry.st_shndx = 1;
  entry.st_value = 0x123;
  put(0x300 + sizeof(Elf64_Sym), entry);
  std::memcpy(image.data() + 0x401, "plugin_entry", 13);
  const uint32_t gnu_hash[] = {1, unhashed, 1, 0, 0, 0, 0};  // buckets, first hashed, bloom words, shift; bloom; bucket
  std::memcpy(image.data() + 0x500, gnu_hash, sizeof gnu_hash);
  return image;
}

TEST(DamagedGnuHash, AnOutOfBoundsCountOfUnhashedSymbolsEndsTheSearch) {
  constexpr uint64_t kImage = 0x10000;
  struct Row {
    uint32_t unhashed;
    const char* name;
    int32_t result;
    int32_t detail;  // when refused
  };
  // Two symbols as the table says; then about two thousand million, where
  // the bound says the count is unknown: a search for a name not there
  // walked them symbol by symbol (hours).
  for (const Row& row : {Row{2, "plugin_entry", kTgtOk, 0}, Row{2, "NO_SUCH_EXPORT", kTgtSystemCall, 20907},
                         Row{0x7F000000, "plugin_entry", kTgtSystemCall, 20905},
                         Row{0x7F000000, "NO_SUCH_EXPORT", kTgtSystemCall, 20905}}) {
    int memory = memfd_create("debuggee_memory", MFD_CLOEXEC);
    ASSERT_GE(memory, 0);
    std::vector<uint8_t> image = module_with_unhashed_symbols(row.unhashed);
    ASSERT_EQ(pwrite(memory, image.data(), image.size(), kImage), static_cast<ssize_t>(image.size()));
    dbginf* info = tgt_new_target(0);
    ASSERT_NE(info, nullptr);
    info->state->memory_fd = memory;
    uint64_t found = 0;
    int32_t detail = 0;
    EXPECT_EQ(tgt_find_remote_export(info->state, kImage, row.name, &found, &detail), row.result)
        << row.unhashed << " " << row.name;
    if (row.result == kTgtOk) {
      EXPECT_EQ(found, kImage + 0x123);
    } else {
      EXPECT_EQ(detail, row.detail) << row.unhashed << " " << row.name;
    }
    info->state->memory_fd = -1;  // the test's own
    tgt_free_target(info);
    close(memory);
  }
}

TEST(IndirectExport, StaysFlaggedAndIsNeverHandedOut) {
  dbginf* info = test_target::index_only_target();
  ASSERT_NE(info, nullptr);
  uint64_t found = 5;
  EXPECT_EQ(dbqrfadr(info, "libruncorealt.so", "RTALDBGI", &found), kTgtUnknownExport);
  EXPECT_EQ(found, 5u);
  int32_t detail = 0;
  ASSERT_EQ(test_target::add_image(info, fixture("libruncorealt.so").c_str(), 0x7f0000000000, &detail), 0);
  const hookent& slot = info->state->hooks[17];
  EXPECT_EQ(slot.address, 0x7f0000000000 + nm_value(fixture("libruncorealt.so"), "RTALDBGI", true));
  EXPECT_EQ(slot.forwarder, 1);
  EXPECT_EQ(dbqrfadr(info, "libruncorealt.so", "RTALDBGI", &found), kTgtUnknownExport);
  EXPECT_EQ(found, 5u);
  EXPECT_TRUE(tgt_hooks_complete(info, 1));
  tgt_free_target(info);
}

}  // namespace
