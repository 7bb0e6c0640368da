// Memory transfers and breakpoints in a child of this test stopped under
// its ptrace: the child is a copy of this process, so the tests name its
// bytes by their own pointers and see that the parent's stay as they were.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <memory>

#include "debugger/target/lifecycle/target_block.h"
#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/target/testing/stopped_target.h"
#include "outside/dbgalloc/dbgalloc.h"

// Drives dbqrdata, dbqralte, dbqrsbrk and dbqrdbrk against a stopped copy of this process. The
// fixture prepares a page edge, starts the child and builds the target block; the helpers then
// turn a parent pointer into an absolute addrinf, which names the same byte in the child. Results
// are read back through byte_at, and some tests also look into the breakpoint buckets. Teardown
// checks the allocation counters, so a block left behind by a test fails it there.
extern "C" unsigned char dbg_prog_a_code[];
extern "C" unsigned char dbg_prog_a_data[];
extern "C" const unsigned char dbg_prog_a_literals[];

using namespace dbgtarget;
using namespace dbgtarget_test;

namespace {

uint64_t address_of(const void* pointer) { return reinterpret_cast<uint64_t>(pointer); }

addrinf absolute(uint64_t address) {
  addrinf where{};
  where.addrs = address;
  return where;
}

class StoppedTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two pages of which the second is unmapped again: the child inherits
    // the hole after the first.
    const long page = sysconf(_SC_PAGESIZE);
    edge_ = static_cast<unsigned char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(edge_, MAP_FAILED);
    munmap(edge_ + page, page);
    // Points at the last two bytes of the mapped page: edge_ + 1 is the last readable byte and
    // edge_ + 2 the first unmapped one.
    edge_ += page - 2;
    edge_[0] = 0x5A;
    edge_[1] = 0xA5;
    // Reset before the target block is built, so that the counts checked in TearDown cover it from
    // its first allocation.
    dbgalloc_reset_counters();
    child_ = std::make_unique<StoppedChild>();
    ASSERT_GT(child_->pid(), 0);
    info_ = test_target::stopped_target(static_cast<uint32_t>(child_->pid()));
    ASSERT_NE(info_, nullptr);
  }
  void TearDown() override {
    tgt_free_target(info_);
    child_.reset();
    EXPECT_EQ(dbgalloc_counters().bad_frees, 0u);
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
    const long page = sysconf(_SC_PAGESIZE);
    // Undoes the shift made in SetUp: edge_ is start + page - 2, so edge_ + 2 - page is the start
    // that munmap needs.
    munmap(edge_ + 2 - page, page);
  }
  // Reads what really lies in the child's memory: a planted breakpoint shows as 0xCC here, not as
  // the byte it replaced. A failed read fails the test and gives 0.
  uint8_t byte_at(uint64_t address) {
    uint8_t byte = 0;
    addrinf where = absolute(address);
    int32_t detail = 0;
    EXPECT_EQ(dbqrdata(info_, 0, &where, &byte, 1, &detail), 0);
    return byte;
  }
  int32_t plant(uint64_t address, int32_t* detail) {
    addrinf where = absolute(address);
    return dbqrsbrk(info_, 0, &where, detail);
  }
  int32_t lift(uint64_t address) {
    addrinf where = absolute(address);
    int32_t detail = 0;
    return dbqrdbrk(info_, 0, &where, &detail);
  }

  unsigned char* edge_ = nullptr;
  std::unique_ptr<StoppedChild> child_;
  dbginf* info_ = nullptr;
};

TEST_F(StoppedTarget, ReadsAndWritesTheChildsMemoryInBothAddressForms) {
  const uint8_t written[4] = {1, 2, 3, 4};
  // With 1 as its second argument the call goes by names: offset 4 in PROGA's data is the byte at
  // dbg_prog_a_data + 4. The read below uses the absolute form, so both forms must reach the same
  // address.
  addrinf symbolic{"dbgtarget_test", "PROGA", kSectData, 0, 4};
  int32_t detail = 0;
  ASSERT_EQ(dbqralte(info_, 1, &symbolic, written, 4, &detail), 0);
  uint8_t read[4] = {};
  addrinf where = absolute(address_of(dbg_prog_a_data + 4));
  ASSERT_EQ(dbqrdata(info_, 0, &where, read, 4, &detail), 0);
  EXPECT_EQ(std::memcmp(read, written, 4), 0);
  EXPECT_EQ(dbg_prog_a_data[4], 0x11);  // the parent's copy is its own

  // Read-only data is refused in either form; the bytes stay.
  addrinf literals{"dbgtarget_test", "PROGA", kSectRodata, 0, 0};
  EXPECT_EQ(dbqralte(info_, 1, &literals, written, 1, &detail), kTgtWriteFailed);
  where = absolute(address_of(dbg_prog_a_literals));
  EXPECT_EQ(dbqralte(info_, 0, &where, written, 1, &detail), kTgtWriteFailed);
  EXPECT_EQ(byte_at(address_of(dbg_prog_a_literals)), 'P');
}

TEST_F(StoppedTarget, TransferReachingAnUnmappedPageFailsWhole) {
  uint8_t bytes[4] = {9, 9, 9, 9};
  addrinf where = absolute(address_of(edge_));
  int32_t detail = 0;
  // Only two of the four bytes are mapped. The transfer must report failure, not a short count.
  EXPECT_EQ(dbqrdata(info_, 0, &where, bytes, 4, &detail), kTgtReadFailed);
  EXPECT_EQ(dbqralte(info_, 0, &where, bytes, 4, &detail), kTgtWriteFailed);
  // The two mapped bytes are still the child's own.
  EXPECT_EQ(byte_at(address_of(edge_)), 0x5A);
  // A write that had stopped at the page edge would have left 9 in these two bytes.
  EXPECT_EQ(byte_at(address_of(edge_ + 1)), 0xA5);
  EXPECT_EQ(detail, 0);
}

TEST_F(StoppedTarget, RefusesBadArgumentsWithoutTouchingTheChild) {
  uint8_t byte = 0;
  addrinf where = absolute(address_of(dbg_prog_a_code));
  int32_t detail = 0;
  EXPECT_EQ(dbqrdata(info_, 2, &where, &byte, 1, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrdata(info_, 0, nullptr, &byte, 1, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrdata(info_, 0, &where, &byte, 1, nullptr), kTgtBadArgument);
  // A length of zero is refused as a bad argument, not answered as an empty success.
  EXPECT_EQ(dbqrdata(info_, 0, &where, &byte, 0, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqralte(info_, 0, &where, nullptr, 1, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqralte(info_, 2, &where, &byte, 1, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrsbrk(info_, 2, &where, &detail), kTgtBadArgument);
  EXPECT_EQ(dbqrdbrk(info_, 0, nullptr, &detail), kTgtBadArgument);
  // The byte offered for writing was 0, so a refused write that had gone through would show as 0
  // here, and a planted breakpoint as 0xCC.
  EXPECT_EQ(byte_at(address_of(dbg_prog_a_code)), 0x90);
}

TEST_F(StoppedTarget, BreakpointsOfOneBucketStayOrderedAndApart) {
  const uint64_t first = address_of(dbg_prog_a_code + 10);
  // Addresses a whole bucket count apart leave the same remainder, so both entries share one
  // chain.
  const uint64_t second = first + kBreakpointBuckets;
  int32_t detail = 0;
  // The higher address goes in first: a chain that only appended would hold the two in the wrong
  // order.
  ASSERT_EQ(plant(second, &detail), 0);
  ASSERT_EQ(plant(first, &detail), 0);
  // Planting twice must not save the byte again: it would store the 0xCC already there, and the
  // lift below could not bring back 0x90.
  EXPECT_EQ(plant(first, &detail), kTgtAlreadyPlanted);
  EXPECT_EQ(byte_at(first), 0xCC);
  EXPECT_EQ(byte_at(second), 0xCC);
  const bpentry* bucket = info_->state->breakpoints[first % kBreakpointBuckets];
  ASSERT_NE(bucket, nullptr);
  ASSERT_NE(bucket->next, nullptr);
  EXPECT_EQ(bucket->address, first);
  EXPECT_EQ(bucket->next->address, second);
  EXPECT_STREQ(bucket->owner->file_name, "dbgtarget_test");

  uint8_t saved = 0;
  EXPECT_TRUE(tgt_saved_byte(info_->state, second, &saved));
  EXPECT_EQ(saved, 0x90);
  EXPECT_EQ(lift(first), 0);
  EXPECT_EQ(lift(first), kTgtNoBreakpoint);
  EXPECT_EQ(byte_at(first), 0x90);
  EXPECT_EQ(byte_at(second), 0xCC);
  EXPECT_FALSE(tgt_saved_byte(info_->state, first, &saved));
}

TEST_F(StoppedTarget, PlantsOnlyInCodeAndNeverIntoReadOnlyData) {
  int32_t detail = 0;
  EXPECT_EQ(plant(address_of(dbg_prog_a_literals), &detail), kTgtSystemCall);
  // The byte can be read but not replaced. This detail differs from the one for a byte that cannot
  // be read at all, checked next.
  EXPECT_EQ(detail, 20301);
  // Nothing to read there: the byte cannot be saved.
  EXPECT_EQ(plant(address_of(edge_ + 2), &detail), kTgtSystemCall);
  EXPECT_EQ(detail, 20300);
  EXPECT_EQ(lift(address_of(edge_ + 2)), kTgtNoBreakpoint);
  EXPECT_EQ(byte_at(address_of(dbg_prog_a_literals)), 'P');

  addrinf data{"dbgtarget_test", "PROGA", kSectData, 0, 8};
  // The symbolic form is refused by its section. The same byte given as a plain address is
  // accepted below, since only the memory itself decides there.
  EXPECT_EQ(dbqrsbrk(info_, 1, &data, &detail), kTgtNotInCode);
  EXPECT_EQ(byte_at(address_of(dbg_prog_a_data + 8)), 0x11);
  EXPECT_EQ(plant(address_of(dbg_prog_a_data + 8), &detail), 0);
  EXPECT_EQ(byte_at(address_of(dbg_prog_a_data + 8)), 0xCC);

  addrinf code{"dbgtarget_test", "PROGB", kSectText, 0, 1};
  EXPECT_EQ(dbqrsbrk(info_, 1, &code, &detail), 0);
  // PROGB's code starts 0x1000 bytes after dbg_prog_a_code, so its offset 1 is 0x1001 here.
  EXPECT_EQ(byte_at(address_of(dbg_prog_a_code + 0x1001)), 0xCC);
}

TEST_F(StoppedTarget, PlantWithoutMemoryLeavesTheByteAsItWas) {
  const uint64_t address = address_of(dbg_prog_a_code + 20);
  int32_t detail = 0;
  // The very next allocation fails; -1 turns the failures off again before the checks make further
  // calls.
  dbgalloc_fail_after(0);
  EXPECT_EQ(plant(address, &detail), kTgtNoMemory);
  dbgalloc_fail_after(-1);
  // A 0xCC without an entry could never be lifted, so a failed plant has to leave both the memory
  // and the table unchanged.
  EXPECT_EQ(byte_at(address), 0x90);
  EXPECT_EQ(lift(address), kTgtNoBreakpoint);
}

TEST_F(StoppedTarget, ClearingAllRestoresTheBytesAndAModulesAreForgotten) {
  // The first and third address lie two bucket counts apart and share a chain, so clearing has to
  // follow the chain as well as visit the buckets.
  const uint64_t addresses[] = {address_of(dbg_prog_a_code + 1), address_of(dbg_prog_a_code + 2),
                                address_of(dbg_prog_a_code + 1 + 2 * kBreakpointBuckets)};
  int32_t detail = 0;
  for (uint64_t address : addresses) ASSERT_EQ(plant(address, &detail), 0);

  // A module without breakpoints: nothing changes.
  lmentry* library = nullptr;
  // Takes the last module that is not the test program. Entries may have no file name, hence the
  // null check before strcmp.
  for (lmentry* module = info_->state->modules; module != nullptr; module = module->next)
    if (module->file_name != nullptr && std::strcmp(module->file_name, "dbgtarget_test") != 0) library = module;
  ASSERT_NE(library, nullptr);
  eng_del_brkpt_loadinfo(info_->state, library);
  for (uint64_t address : addresses) EXPECT_EQ(byte_at(address), 0xCC);

  eng_del_allbrkpt(info_->state);
  for (uint64_t address : addresses) {
    EXPECT_EQ(byte_at(address), 0x90);
    EXPECT_EQ(lift(address), kTgtNoBreakpoint);
  }

  // A module that is gone: its entries are forgotten, its bytes not written.
  ASSERT_EQ(plant(addresses[0], &detail), 0);
  // The table was emptied above, so the head of this bucket is the entry just planted, and its
  // owner is the test program. That module is still mapped in the child, so a byte written back
  // would be seen as 0x90.
  eng_del_brkpt_loadinfo(info_->state, info_->state->breakpoints[addresses[0] % kBreakpointBuckets]->owner);
  EXPECT_EQ(byte_at(addresses[0]), 0xCC);
  EXPECT_EQ(lift(addresses[0]), kTgtNoBreakpoint);
}

}  // namespace
