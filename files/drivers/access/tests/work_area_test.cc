/*
 * Covers the life of the layer's storage: the VWA that a run unit's first request creates, the
 * options read into it, and the file work areas that it counts and that are chained to the PCB or
 * the RCB. The tests send requests and then look directly at the fields of these blocks. Order
 * matters: the VWA survives an end request while fwa_count is not zero, and options must be set
 * before the first request but injected faults after it. Lock failures come from real threads and
 * from a replaced QTR1SSYC entry.
 */
#include <atomic>
#include <thread>

#include "files/drivers/tests/access_method_fixture.h"
#include "testing/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

using WorkAreaTest = AccessMethodTest;

TEST_F(WorkAreaTest, FirstRequestMakesTheRunUnitsAreaAndRegistersTheProcess) {
  char digits[9] = {};
  // AM_CODE_TEXT needs no file or block, so the tests here use it just to bring the VWA into
  // being.
  EXPECT_EQ(request(AM_CODE_TEXT, digits, 5), 0);
  EXPECT_STREQ(digits, "FBFFFFFF");

  ASSERT_NE(vwa(), nullptr);
  // Four bytes are compared though make_work_area copies three; the NUL comes from the zeroed
  // allocation.
  EXPECT_EQ(std::memcmp(vwa()->eye_catcher, "VWA", 4), 0);
  EXPECT_EQ(vwa()->rcb, rcb_);
  EXPECT_EQ(vwa()->interface_kind, 9u);
  EXPECT_EQ(vwa()->interface_level, 5u);
  // This is the fixed size of the 32-bit ACB and not sizeof(ACB), which grows with native
  // pointers.
  EXPECT_EQ(vwa()->acb_size, 2524u);
  EXPECT_TRUE(rcb_->services_used & RCB_USED_ACCESS_METHOD);
  EXPECT_NE(pcb_->access_method_state, nullptr) << "the process is a client of the file manager";
  EXPECT_NE(pcb_->access_method_messages, nullptr);

  // The run unit's end frees its area; the runtime's end ends the client.
  EXPECT_EQ(request(AM_END_RUN_UNIT), 0);
  EXPECT_EQ(vwa(), nullptr);
  EXPECT_FALSE(rcb_->services_used & RCB_USED_ACCESS_METHOD);
  // The client belongs to the process and not to a run unit, so the call passes no RCB and hands
  // over the PCB as the last argument.
  EXPECT_EQ(QTR5VIOS(nullptr, AM_END_CLIENT, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_)), 0);
  EXPECT_EQ(pcb_->access_method_state, nullptr);
  EXPECT_EQ(pcb_->access_method_messages, nullptr);
  // The core ends the client with the PCB as first argument: nothing is left.
  EXPECT_EQ(QTR5VIOS(reinterpret_cast<RCB*>(pcb_), AM_END_CLIENT, 0, 0, 0, 0), 0);
}

TEST_F(WorkAreaTest, ForcedEndLeavesNoClientToEnd) {
  char digits[8] = {};
  ASSERT_EQ(request(AM_CODE_TEXT, digits, 1), 0);
  ASSERT_NE(pcb_->access_method_state, nullptr);
  EXPECT_EQ(QTR5VIOS(nullptr, AM_FORCE_DOWN, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_)), 0);
  EXPECT_EQ(pcb_->access_method_state, nullptr);
  // The forced end has already cleared the client state, so an ordinary end that follows has to
  // accept the null state and answer 0.
  EXPECT_EQ(QTR5VIOS(nullptr, AM_END_CLIENT, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_)), 0);
}

// The options are read at a run unit's first request.
struct OptionCase {
  const char* name;
  const char* value;
  // One of byte and half is set in a row and selects the VWA field to read; the other is null.
  uint8_t VWA::*byte;
  uint16_t VWA::*half;
  uint32_t expected;
};

TEST_F(WorkAreaTest, OptionsAreTakenWithinTheirLimits) {
  // A size out of range counts as not given: the pool takes 32 to 576, so 31 and 577 both leave 0.
  // 4096KB is read as 4096, but K4096 does not start with a digit and sets no flag. Keywords must
  // match in full and in case, so "LFS " and "yes" have no effect.
  const OptionCase cases[] = {
      {"@BufferPoolSize", "31", nullptr, &VWA::buffer_pool_kb, 0},
      {"@BufferPoolSize", "32", nullptr, &VWA::buffer_pool_kb, 32},
      {"@BufferPoolSize", "576", nullptr, &VWA::buffer_pool_kb, 576},
      {"@BufferPoolSize", "577", nullptr, &VWA::buffer_pool_kb, 0},
      {"@IndexedBufferSize", "255", nullptr, &VWA::indexed_block, 0},
      {"@IndexedBufferSize", "256", nullptr, &VWA::indexed_block, 256},
      {"@IndexedBufferSize", "65490", nullptr, &VWA::indexed_block, 0},
      {"@SequentialBufferSize", "65489", nullptr, &VWA::sequential_block, 65489},
      {"@SequentialBufferSize", "65489", &VWA::option_flags, nullptr, VWA_SEQUENTIAL_SIZE},
      {"@SequentialBufferSize", "65490", &VWA::option_flags, nullptr, 0},
      {"@SequentialBufferSize", "K4096", &VWA::option_flags, nullptr, 0},
      {"@RelativeBufferSize", "4096KB", nullptr, &VWA::relative_block, 4096},
      {"@RelativeBufferSize", "4096KB", &VWA::option_flags, nullptr, VWA_RELATIVE_SIZE},
      {"@ZEV_FILE_ACCESS_TYPE", "bsam", &VWA::access_type, nullptr, VWA_ACCESS_OMIT},
      {"@ZEV_FILE_ACCESS_TYPE", "BSAM", &VWA::access_type, nullptr, VWA_ACCESS_BSAM},
      {"@ZEV_FILE_ACCESS_TYPE", "LBSAM", &VWA::access_type, nullptr, VWA_ACCESS_LBSAM},
      {"@ZEV_FILE_ACCESS_TYPE", "NORMAL", &VWA::access_type, nullptr, VWA_ACCESS_NORMAL},
      {"@ZEV_FILE_ACCESS_TYPE", "LFS", &VWA::access_type, nullptr, VWA_ACCESS_LFS},
      {"@ZEV_FILE_ACCESS_TYPE", "LFS ", &VWA::access_type, nullptr, VWA_ACCESS_OMIT},
      {"@AllFileExclusive", "YES", &VWA::option_flags, nullptr, VWA_ALL_EXCLUSIVE},
      {"@AllFileExclusive", "yes", &VWA::option_flags, nullptr, 0},
      {"@AllFileExclusive", "YESYES", &VWA::option_flags, nullptr, 0},
      {"@ZEV_FILE_STATUS_04", "NO", &VWA::status_flags, nullptr, VWA_NO_STATUS_04},
      {"@ZEV_FILE_STATUS_04", "NONE", &VWA::status_flags, nullptr, 0},
  };
  for (const OptionCase& c : cases) {
    // The variable has to be set before the request below, since make_work_area reads the options
    // once, on creation. Ending the run unit at the foot of the loop gives the next row a new VWA.
    ScopedEnv option(c.name, c.value);
    char digits[8] = {};
    ASSERT_EQ(request(AM_CODE_TEXT, digits, 1), 0);
    uint32_t got = c.byte != nullptr ? vwa()->*c.byte : vwa()->*c.half;
    EXPECT_EQ(got, c.expected) << c.name << "=" << c.value;
    ASSERT_EQ(request(AM_END_RUN_UNIT), 0);
  }
}

TEST_F(WorkAreaTest, FileWorkAreasAreChainedByTheirFilesStorage) {
  FileControlBlock process_file{};
  FileControlBlock thread_file{};
  // Bit 0x80 (or 0x20) selects run-unit memory and the RCB's chain; the zeroed process_file gets
  // process memory and the PCB's chain.
  thread_file.option_byte = 0x80;
  FileWorkArea* process_area = nullptr;
  FileWorkArea* thread_area = nullptr;
  ASSERT_EQ(request(AM_ALLOCATE_FWA, &process_area, 200, &process_file), 0);
  ASSERT_EQ(request(AM_ALLOCATE_FWA, &thread_area, 200, &thread_file), 0);
  ASSERT_NE(process_area, nullptr);
  ASSERT_NE(thread_area, nullptr);
  EXPECT_EQ(pcb_->open_files, process_area);
  EXPECT_EQ(rcb_->open_files, thread_area);
  // back_link holds the address of the pointer that leads to the area, here the chain head itself.
  EXPECT_EQ(process_area->back_link, &pcb_->open_files);
  EXPECT_EQ(vwa()->fwa_count, 2u);
  EXPECT_EQ(vwa()->last_fwa, thread_area);

  // The run unit's area stays while a work area is left.
  EXPECT_EQ(request(AM_END_RUN_UNIT), -1);
  EXPECT_NE(vwa(), nullptr);

  EXPECT_EQ(request(AM_FREE_FWA, process_area), 0);
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_EQ(request(AM_FREE_FWA, thread_area), 0);
  EXPECT_EQ(rcb_->open_files, nullptr);
  EXPECT_EQ(vwa()->fwa_count, 0u);
  EXPECT_EQ(request(AM_END_RUN_UNIT), 0);
}

TEST_F(WorkAreaTest, NoMemoryGivesNoWorkAreaAndNoFailure) {
  char digits[8] = {};
  // The VWA must exist before the fault is injected; otherwise its own allocation would fail
  // instead of the work area's.
  ASSERT_EQ(request(AM_CODE_TEXT, digits, 1), 0);
  FileControlBlock file{};
  // The non-null start value shows that the request itself clears the pointer. The answer is still
  // 0, so a caller has to test the pointer, not the result.
  FileWorkArea* area = reinterpret_cast<FileWorkArea*>(&file);
  ScopedEnv fault("COBPLAT_FAULT", "heap_allocate");
  EXPECT_EQ(request(AM_ALLOCATE_FWA, &area, 200, &file), 0);
  EXPECT_EQ(area, nullptr);
  EXPECT_EQ(vwa()->fwa_count, 0u);
}

// A lock service that fails with a system error, as a swapped seam.
int32_t failing_lock(PCB*, int32_t code, int32_t, uint32_t* error) {
  // Codes other than the try-lock succeed, so just taking the lock fails. -3 is neither abandoned
  // (-1) nor timed out (-2), which leads lock_failure_text to its hexadecimal branch.
  if (code != SSYC_TRY_LOCK) return 0;
  *error = 0x1F;
  return -3;
}

TEST_F(WorkAreaTest, LockFailuresOfTheProcessChainCarryTheirTexts) {
  char digits[8] = {};
  ASSERT_EQ(request(AM_CODE_TEXT, digits, 1), 0);
  FileControlBlock file{};
  FileWorkArea* area = nullptr;

  // Another thread holds the chain past the time-out.
  pcb_->thread_timeout = 50;
  std::atomic<bool> held{false}, done{false};
  // A different thread has to hold the lock, and the request waits for `held` so that it cannot
  // get there first. `done` must be set before join(), or the holder would spin forever.
  std::thread holder([&] {
    QTR1SSYC(pcb_, SSYC_LOCK, LOCK_OPEN_FILE_LIST, nullptr);
    held = true;
    while (!done) std::this_thread::yield();
    QTR1SSYC(pcb_, SSYC_UNLOCK, LOCK_OPEN_FILE_LIST, nullptr);
  });
  while (!held) std::this_thread::yield();
  EXPECT_EQ(request(AM_ALLOCATE_FWA, &area, 200, &file), -2);
  done = true;
  holder.join();
  // allocate_file_work_area clears the pointer before it locks, and on failure it frees the
  // storage without linking or counting it.
  EXPECT_EQ(area, nullptr);
  EXPECT_TRUE(file.request_flags & 0x40);
  EXPECT_TRUE(file.report_flags & FCB_EXTRA_TEXT);
  EXPECT_EQ(text(file.extra_text, file.extra_text_length), "THREAD-TIME");
  EXPECT_EQ(vwa()->fwa_count, 0u);

  // A thread that ends holding the lock abandons it: no text.
  FileControlBlock second{};
  std::thread([&] { QTR1SSYC(pcb_, SSYC_LOCK, LOCK_OPEN_FILE_LIST, nullptr); }).join();
  EXPECT_EQ(request(AM_ALLOCATE_FWA, &area, 200, &second), -1);
  EXPECT_FALSE(second.report_flags & FCB_EXTRA_TEXT);
  // The layer gave the lock back: another thread takes it at once.
  int32_t taken = 1;
  // `taken` starts at 1 so that a 0 must come from the call. The try is made on another thread
  // because it would fail there if this one still held the lock.
  std::thread([&] {
    taken = QTR1SSYC(pcb_, SSYC_TRY_LOCK, LOCK_OPEN_FILE_LIST, nullptr);
    QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, LOCK_OPEN_FILE_LIST, nullptr);
  }).join();
  EXPECT_EQ(taken, 0);

  // Any other error shows its code, without leading zeros.
  FileControlBlock third{};
  auto saved = pcb_->vector.QTR1SSYC;
  pcb_->vector.QTR1SSYC = &failing_lock;
  EXPECT_EQ(request(AM_ALLOCATE_FWA, &area, 200, &third), -3);
  pcb_->vector.QTR1SSYC = saved;
  // The error 0x1F prints as two digits, so the length is 9 for THREAD=0x plus 2, 11 in all.
  EXPECT_EQ(text(third.extra_text, third.extra_text_length), "THREAD=0x1F");
  EXPECT_EQ(pcb_->open_files, nullptr);

  // Single-threaded, the chain is not locked at all.
  FileControlBlock fourth{};
  pcb_->single_thread = 1;
  // The replaced lock would answer an attempt with -3, so the 0 below shows that the allocation
  // skips it. Both PCB fields are put back afterwards because the PCB belongs to the fixture.
  pcb_->vector.QTR1SSYC = &failing_lock;
  EXPECT_EQ(request(AM_ALLOCATE_FWA, &area, 200, &fourth), 0);
  EXPECT_EQ(pcb_->open_files, area);
  EXPECT_EQ(request(AM_FREE_FWA, area), 0);
  pcb_->vector.QTR1SSYC = saved;
  pcb_->single_thread = 0;
  EXPECT_EQ(pcb_->open_files, nullptr);
}

}  // namespace
