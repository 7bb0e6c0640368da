/*
 * Exercises the run unit's heap, and briefly the process heap, through the public memory services,
 * then looks at the block headers and the heap root directly to confirm the result. The fixture
 * obtains one run unit per test and releases its heap before giving the run unit back. Cases that
 * end the run execute in a child process, where the exit code and standard error are checked; the
 * log case also reads the file the child leaves beside the executable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "runtime/core/tests/core_test_fixture.h"
#include "platform/os/logs/log_file.h"
#include "testing/child_exit.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

class MemoryTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
  }
  void TearDown() override {
    // With the check on, the release below would first walk the heap and end the run on any damage
    // a test left behind.
    pcb_->memory_check_mode = 0;
    // What STOP RUN does for the run unit's heap.
    if (rcb_->heap != nullptr) QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    // Comes after the heap's release, which still reads the RCB.
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }
  // The default request zeroes the storage and marks the block as kind 70, so a release-all frees
  // it.
  void* allocate(uint32_t size, uint32_t request = MEM_ALLOCATE_ZEROED) {
    void* storage = nullptr;
    EXPECT_EQ(QTR1TMEM(rcb_, request, &storage, size), 0);
    return storage;
  }
  // Undoes the `block + 1` with which the heap hands out storage.
  static MEMORY_BLOCK_HEADER* header_of(void* storage) { return static_cast<MEMORY_BLOCK_HEADER*>(storage) - 1; }

  RCB* rcb_ = nullptr;
};
using MemoryDeathTest = MemoryTest;

// The child wrote "expect <message>" before the message itself.
bool names_the_expected_block(const std::string& output) {
  auto start = output.find("expect ");
  if (start == std::string::npos) return false;
  auto end = output.find('\n', start);
  std::string expected = output.substr(start + 7, end - start - 7);
  // Both searches start after the "expect" line, so the child's own announcement cannot satisfy
  // them. The expected text runs on to " [PID", so an address that merely begins with the same
  // digits does not match.
  return expected.rfind("BRKADR=0x", 0) == 0 && output.find("QTR0010I-U", end) != std::string::npos &&
         output.find(expected, end) != std::string::npos;
}

TEST_F(MemoryTest, BlocksAreRoundedToEightAndMarkedByTheirHeap) {
  void* one = allocate(1);
  void* none = allocate(0);
  // Allocate plus released-by-release-all, without zero fill. Nine bytes round up to 16, one byte
  // to 8, and zero bytes leave the header alone.
  void* nine = allocate(9, 0x80008000u);
  EXPECT_EQ(header_of(one)->total_size, sizeof(MEMORY_BLOCK_HEADER) + 8);
  EXPECT_EQ(header_of(none)->total_size, sizeof(MEMORY_BLOCK_HEADER));
  EXPECT_EQ(header_of(nine)->total_size, sizeof(MEMORY_BLOCK_HEADER) + 16);
  EXPECT_EQ(std::memcmp(header_of(one)->mark, "TMEM", 4), 0);
  EXPECT_EQ(header_of(one)->kind, 70);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(one) % 16, 0u);
  EXPECT_EQ(static_cast<unsigned char*>(one)[0], 0);

  void* process_block = nullptr;
  ASSERT_EQ(QTR1MEMO(pcb_, MEM_ALLOCATE_ZEROED, &process_block, 100), 0);
  EXPECT_EQ(std::memcmp(header_of(process_block)->mark, "MEMO", 4), 0);
  EXPECT_EQ(QTR1MEMO(pcb_, MEM_FREE, &process_block, 0), 0);

  EXPECT_EQ(QTR1TMEM(rcb_, MEM_FREE, &nine, 0), 0);
  // Frees the two remaining blocks, both of kind 70, which empties the list and destroys the heap.
  EXPECT_EQ(QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0), 0);
  EXPECT_EQ(rcb_->heap, nullptr) << "nothing of kind 78 was left, so the heap went too";
}

TEST_F(MemoryTest, ReleaseAllKeepsBlocksMeantToLastUntilTheHeapGoes) {
  // Allocated first, so it is the oldest block and the end of the chain; the release has to pass
  // the two newer ones and stop short of it.
  void* kept = allocate(32, MEM_ALLOCATE | MEM_ZERO_FILL);  // kind 78
  allocate(32);
  allocate(32);
  EXPECT_EQ(QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0), 0);
  ASSERT_NE(rcb_->heap, nullptr);
  // The root's first member points to the newest block, so reading the root as a pointer to a
  // header pointer yields the head of the list.
  EXPECT_EQ(*static_cast<MEMORY_BLOCK_HEADER**>(rcb_->heap), header_of(kept)) << "the kept block is alone";
  EXPECT_EQ(QTR1TMEM(rcb_, MEM_FREE, &kept, 0), 0);
  // Nothing is left to free, but a release-all that finds the list empty still destroys the heap.
  EXPECT_EQ(QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0), 0);
  EXPECT_EQ(rcb_->heap, nullptr);
}

TEST_F(MemoryTest, ExhaustionCanBeReportedToTheCaller) {
  // Creates the heap before the fault is set. A failure while creating it would end the run
  // whatever the request's bits say.
  allocate(8);
  ScopedEnv fault("COBPLAT_FAULT", "heap_allocate");
  // Starts non-null, so the null seen afterwards must have been written by the service.
  void* storage = &storage;
  // The 0x4000 bit asks for -1 and a null pointer instead of message 9.
  EXPECT_EQ(QTR1TMEM(rcb_, 0x8000E000u, &storage, 64), -1);
  EXPECT_EQ(storage, nullptr);
}

TEST_F(MemoryDeathTest, DamageEndsTheRunWithItsMessage) {
  // This style starts the test binary afresh for each child, so damage done in one statement never
  // reaches the parent or the next case.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Freeing checks both neighbours before unlinking, so the block named is the older neighbour and
  // not the one being freed. The memory check is off, so the free itself finds it, with message 10
  // and not 71.
  EXPECT_EXIT(
      {
        allocate(8);
        void* middle = allocate(8);
        void* newest = allocate(8);
        // The older neighbour of `middle` is damaged.
        MEMORY_BLOCK_HEADER* damaged = header_of(middle)->next;
        damaged->mark[1] = 'X';
        char expected[64];
        std::snprintf(expected, sizeof expected, "BRKADR=0x%08lX [PID\n", reinterpret_cast<unsigned long>(damaged));
        std::fprintf(stderr, "expect %s", expected);
        QTR1TMEM(rcb_, MEM_FREE, &middle, 0);
        (void)newest;
      },
      testing::ExitedWithCode(255), testing::Truly(names_the_expected_block));
  EXPECT_EXIT(
      {
        ScopedEnv fault("COBPLAT_FAULT", "heap_allocate");
        allocate(8);
      },
      testing::ExitedWithCode(255), "QTR0009I-U .*CODE=0xc");
  // The mode is switched on only after the damage; the second allocation then walks the list
  // before it allocates, hence the event ALLOC.
  EXPECT_EXIT(
      {
        void* block = allocate(8);
        header_of(block)->mark[0] = '?';
        pcb_->memory_check_mode = 1;
        allocate(8);
      },
      testing::ExitedWithCode(255), "QTR0071I-U .*EVENT=ALLOC  BRKADR=0x[0-9A-F]+");
  // Kind 3 is neither a heap nor the close request, so it is refused before the block is used.
  EXPECT_EXIT(QTR1MMCK(pcb_, 3, MMCK_START, nullptr, nullptr), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  // Requests outside the defined ones never release anything.
  for (uint32_t request : {0x100u, 0x1u, 0x40000001u, 0x80000001u}) {
    // The first two values carry only undefined bits; the others add bit 0 to a valid check or
    // allocation. The block allocated beforehand gives the run unit a heap that a wrongly accepted
    // request could release.
    EXPECT_EXIT(
        {
          allocate(8);
          QTR1TMEM(rcb_, request, nullptr, 0);
        },
        testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999")
        << std::hex << request;
  }
  // A pointer the heap never handed out is reported, not read.
  EXPECT_EXIT(
      {
        allocate(8);
        void* foreign = reinterpret_cast<void*>(0x1000);
        QTR1TMEM(rcb_, MEM_FREE, &foreign, 0);
      },
      testing::ExitedWithCode(255), "QTR0010I-U .*BRKADR=0x");
}

// Chosen by write time, because the names hold only a time of day. Returns an empty path when no
// log is left, which is what ends the loop in remove_memory_logs.
std::filesystem::path newest_memory_log() {
  std::filesystem::path folder = std::filesystem::path(platform::os::executable_path()).parent_path();
  std::filesystem::path newest;
  std::filesystem::file_time_type newest_time{};
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("ZEV_MEMCHK-", 0) != 0) continue;
    if (newest.empty() || entry.last_write_time() > newest_time) {
      newest = entry.path();
      newest_time = entry.last_write_time();
    }
  }
  return newest;
}

void remove_memory_logs() {
  for (std::filesystem::path log; !(log = newest_memory_log()).empty();) std::filesystem::remove(log);
}

TEST_F(MemoryDeathTest, LogModeRecordsChecksAndDumpsTheDamage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Old logs go first, so the newest one afterwards is the child's.
  remove_memory_logs();
  EXPECT_EXIT(
      {
        pcb_->memory_check_mode = 2;
        QTR1MEMO(pcb_, MEM_CHECK, nullptr, 0);
        QTR1MEMO(pcb_, MEM_CHECK | MEM_CHECK_AT_EXIT, nullptr, 0);
        void* block = allocate(16);
        std::memset(header_of(block)->mark, 0x9A, 4);
        QTR1TMEM(rcb_, MEM_CHECK, nullptr, 0);
      },
      testing::ExitedWithCode(255), "QTR0071I-U .*EVENT=START");
  // The child closed its log before ending the run, so the file is complete. It holds START, END
  // and the damaged START together, since the log stays open between entries.
  std::string log = testing_support::read_file(newest_memory_log());
  remove_memory_logs();
  EXPECT_EQ(log.rfind("Quorvane MEMORY CHECK\r\n\r\n<APPLICATION INFORMATION>\r\n\r\n APPLICATION NAME : /", 0), 0u);
  EXPECT_NE(log.find(" OS             : Windows Vista or Windows Server 2008\r\n VL             : 6.1 (Build 7601)\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("<MEMORY CHECK REPORT>\r\n\r\n PID=0x"), std::string::npos);
  EXPECT_NE(log.find("  START \r\n\r\n PID="), std::string::npos);
  EXPECT_NE(log.find("  END \r\n\r\n"), std::string::npos);
  EXPECT_NE(log.find("   RUNTIME MEMORY BROKEN ADRRESS=0x"), std::string::npos);
  EXPECT_NE(log.find("   ADDRESS    +0+1+2+3+4+5+6+7+8+9+A+B+C+D+E+F\r\n   0x"), std::string::npos);
  // The four overwritten mark bytes are followed by the header's zero word.
  EXPECT_NE(log.find(" 9A9A9A9A00000000"), std::string::npos) << log;
}

}  // namespace
