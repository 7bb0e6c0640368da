// Address conversions both ways and the name queries, over the index of
// the test program and the fixture libraries (no debuggee needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/target/testing/stopped_target.h"
#include "outside/dbgalloc/dbgalloc.h"

using namespace dbgtarget;
using namespace dbgtarget_test;

namespace {

// The bases lie 0x1000000000 bytes (64 GiB) apart, so the two images do not overlap and an address
// belongs to one module at most.
constexpr uint64_t kProgramBase = 0x7e0000000000;
constexpr uint64_t kNoRodataBase = 0x7e1000000000;

// Gives each test a new block with two images in its index: the test program, which has program
// areas, and a library without .rodata. The paths are looked up once for the suite, but the block
// is built anew each time, so that the name arrays a query hangs on it do not reach the next test.
class AddressQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    program_ = new std::string(own_program());
    no_rodata_ = new std::string(fixture("libdbgnorodata.so"));
  }
  static void TearDownTestSuite() {
    delete program_;
    delete no_rodata_;
  }
  void SetUp() override {
    info_ = test_target::index_only_target();
    ASSERT_NE(info_, nullptr);
    int32_t detail = 0;
    ASSERT_EQ(test_target::add_image(info_, program_->c_str(), kProgramBase, &detail), 0);
    ASSERT_EQ(test_target::add_image(info_, no_rodata_->c_str(), kNoRodataBase, &detail), 0);
  }
  void TearDown() override {
    tgt_free_target(info_);
    // Checked after the block is freed, so that a test whose memory was left for the allocator's
    // clean-up fails.
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  }
  // The load base plus the symbol's value in the file: a value of 0x1200 with 5 added gives
  // 0x7e0000001205.
  uint64_t in_program(const char* symbol, uint64_t plus = 0) { return kProgramBase + nm_value(*program_, symbol) + plus; }
  uint64_t section_start(const std::string& file, uint64_t base, const char* section) {
    return base + readelf_section(file, section).address;
  }

  static std::string* program_;
  static std::string* no_rodata_;
  dbginf* info_ = nullptr;
};
std::string* AddressQueries::program_ = nullptr;
std::string* AddressQueries::no_rodata_ = nullptr;

// Inside a program area the offset counts from the start of that area and the program is named.
// Elsewhere the program is null and the offset counts from the section: PROGA's code is 0x800
// bytes long, so 0x900 past its start is measured from .text. An address in .bss can fail although
// its module is known, and the detail then tells the two cases apart.
TEST_F(AddressQueries, AbsoluteToSymbolic) {
  struct Row {
    const char* what;
    uint64_t address;
    int32_t result, detail;
    const char* module;
    const char* program;  // null: section-relative
    int32_t section;
    uint64_t offset;
  };
  const uint64_t text = section_start(*program_, kProgramBase, ".text");
  const uint64_t plain_text = section_start(*no_rodata_, kNoRodataBase, ".text");
  const Row rows[] = {
      {"in a program area", in_program("$PROGA.CODE", 5), 0, 0, "dbgtarget_test", "PROGA", kSectText, 5},
      {"in literals", in_program("$PROGA.LIT", 15), 0, 0, "dbgtarget_test", "PROGA", kSectRodata, 15},
      {"between two areas", in_program("$PROGA.CODE", 0x900), 0, 0, "dbgtarget_test", nullptr, kSectText,
       in_program("$PROGA.CODE", 0x900) - text},
      {"module without programs", plain_text + 7, 0, 0, "libdbgnorodata.so", nullptr, kSectText, 7},
      {"in no module", 0x10, kTgtNoModule, 0, nullptr, nullptr, 0, 0},
      {".bss after an absent .rodata", section_start(*no_rodata_, kNoRodataBase, ".bss") + 1, kTgtSystemCall, 22500,
       nullptr, nullptr, 0, 0},
      {".bss without uninitialised areas", section_start(*program_, kProgramBase, ".bss"), kTgtSystemCall, 22501,
       nullptr, nullptr, 0, 0},
  };
  for (const Row& row : rows) {
    // The output fields start with values that no row expects, so that a failed query can be shown
    // to leave them alone.
    addrinf where{"untouched", "untouched", 9, row.address, 99};
    int32_t detail = 0;
    ASSERT_EQ(dbqrsect(info_, &where, &detail), row.result) << row.what;
    EXPECT_EQ(detail, row.detail) << row.what;
    EXPECT_EQ(where.addrs, row.address) << row.what;
    if (row.result != 0) {
      EXPECT_STREQ(where.loadname, "untouched") << row.what;
      EXPECT_EQ(where.offset, 99u) << row.what;
      continue;
    }
    EXPECT_STREQ(where.loadname, row.module) << row.what;
    if (row.program == nullptr)
      EXPECT_EQ(where.progid_name_ptr, nullptr) << row.what;
    else
      EXPECT_STREQ(where.progid_name_ptr, row.program) << row.what;
    EXPECT_EQ(where.sectntype, row.section) << row.what;
    EXPECT_EQ(where.offset, row.offset) << row.what;
  }
}

// The rows test both sides of each end: the last byte of a section or area is accepted and the
// next one is refused, as with 0x7FF and 0x800 in PROGA. They also show that module names match in
// either case while program names must match exactly, so "proga" is not found.
TEST_F(AddressQueries, SymbolicToAbsolute) {
  const SectionFacts plain_text = readelf_section(*no_rodata_, ".text");
  const uint32_t last = static_cast<uint32_t>(plain_text.size - 1);
  struct Row {
    const char* module;
    const char* program;
    int32_t section;
    uint32_t offset;
    int32_t result;
    uint64_t address;
  };
  const Row rows[] = {
      {"LIBDBGNORODATA.SO", nullptr, kSectText, last, 0, kNoRodataBase + plain_text.address + last},
      {"libdbgnorodata.so", nullptr, kSectText, last + 1, kTgtBeyondEnd, 0},
      {"dbgtarget_test", "PROGA", kSectText, 0x7FF, 0, in_program("$PROGA.CODE", 0x7FF)},
      {"dbgtarget_test", "PROGA", kSectText, 0x800, kTgtBeyondEnd, 0},
      {"dbgtarget_test", "proga", kSectText, 0, kTgtNoProgram, 0},
      {"dbgtarget_test", "LONE", kSectText, 0, kTgtNoProgram, 0},
      {"no_such_module", nullptr, kSectText, 0, kTgtNoModule, 0},
      {"dbgtarget_test", nullptr, 4, 0, kTgtBadArgument, 0},
      {"dbgtarget_test", nullptr, kSectText, 0x80000000u, kTgtBadArgument, 0},
      {"libdbgnorodata.so", nullptr, kSectRodata, 0, kTgtSystemCall, 0},
  };
  for (const Row& row : rows) {
    // The address starts at 0, which is also what the failing rows expect, so a failed query must
    // not write one.
    addrinf where{row.module, row.program, row.section, 0, row.offset};
    int32_t detail = 0;
    EXPECT_EQ(dbqraddr(info_, &where, &detail), row.result) << row.module << " " << row.offset;
    EXPECT_EQ(where.addrs, row.address) << row.module << " " << row.offset;
  }
}

TEST_F(AddressQueries, ProgramIdsInCodeOrderAndEachCallFreesTheLastArray) {
  int32_t detail = 0;
  ASSERT_EQ(dbqrpgid(info_, "dbgtarget_test", &detail), 0);
  // Four names are followed by a closing null, which is why index 4 can be read below.
  ASSERT_EQ(info_->pgidno, 4u);
  EXPECT_STREQ(info_->pgidname[0], "PROGA");
  EXPECT_STREQ(info_->pgidname[1], "PROGB");
  EXPECT_EQ(info_->pgidname[4], nullptr);
  // Taken while one array is in place: an equal count after the next call shows that the earlier
  // array was released and not just replaced.
  uint32_t live = dbgalloc_counters().live_blocks;
  ASSERT_EQ(dbqrpgid(info_, "dbgtarget_test", &detail), 0);
  EXPECT_EQ(dbgalloc_counters().live_blocks, live);

  // Without memory the earlier array stays as it was.
  char** earlier = info_->pgidname;
  // With 0 the first allocation fails, and with 2 the failure comes part way, when there are new
  // blocks to give back. The limit is lifted with -1 right after the call, before anything else
  // allocates.
  for (int32_t allowed : {0, 2}) {
    dbgalloc_fail_after(allowed);
    EXPECT_EQ(dbqrpgid(info_, "dbgtarget_test", &detail), kTgtNoMemory) << allowed;
    dbgalloc_fail_after(-1);
    EXPECT_EQ(info_->pgidname, earlier);
    EXPECT_EQ(info_->pgidno, 4u);
    EXPECT_EQ(dbgalloc_counters().live_blocks, live);
  }

  // A module without programs is a success with a count of 0 and a null array, and it also clears
  // the names left by the call before.
  ASSERT_EQ(dbqrpgid(info_, "libdbgnorodata.so", &detail), 0);
  EXPECT_EQ(info_->pgidno, 0u);
  EXPECT_EQ(info_->pgidname, nullptr);
  EXPECT_EQ(dbqrpgid(info_, "no_such_module", &detail), kTgtUnknownModuleName);
}

TEST_F(AddressQueries, ObjectNamesInReverseTableOrder) {
  int32_t detail = 0;
  // The second round runs with an array already in place and must give the same names in the same
  // order.
  for (int call = 0; call < 2; ++call) {
    ASSERT_EQ(dbqrobjc(info_, "dbgtarget_test", &detail), 0);
    ASSERT_EQ(info_->objno, 2u);
    EXPECT_STREQ(info_->objname[0], "progb.OBJ");
    EXPECT_STREQ(info_->objname[1], "proga.OBJ");
  }
  uint32_t live = dbgalloc_counters().live_blocks;
  ASSERT_EQ(dbqrobjc(info_, "dbgtarget_test", &detail), 0);
  EXPECT_EQ(dbgalloc_counters().live_blocks, live);

  // Without memory for a copy: nothing is left, no array is handed out.
  dbgalloc_fail_after(2);
  EXPECT_EQ(dbqrobjc(info_, "dbgtarget_test", &detail), kTgtNoMemory);
  dbgalloc_fail_after(-1);
  EXPECT_EQ(info_->objno, 0u);
  EXPECT_EQ(info_->objname, nullptr);
  // The three blocks fewer are the old array and its two names. Unlike dbqrpgid, which keeps its
  // earlier array when memory runs out, this query gives up the old result even when it fails.
  EXPECT_EQ(dbgalloc_counters().live_blocks, live - 3);

  // Having no object names is an error here, whereas dbqrpgid answers 0 for a module without
  // programs.
  EXPECT_EQ(dbqrobjc(info_, "libdbgnorodata.so", &detail), kTgtNoObjectNames);
  EXPECT_EQ(info_->objno, 0u);
  EXPECT_EQ(info_->objname, nullptr);
  EXPECT_EQ(dbqrobjc(info_, "no_such_module", &detail), kTgtUnknownModuleName);
  EXPECT_EQ(dbqrobjc(info_, nullptr, &detail), kTgtBadArgument);
}

}  // namespace
