/*
 * Records a file's outcome in its control block and reaches memory, reporting and locks through
 * the service vector of the PCB. Short results are written in place, while the extended detail
 * lives in a separately allocated block that the control block points to until it is released.
 * Memory comes from one of two services, so a block must be freed with the same thread_memory
 * choice it was allocated with. The two values of a LockResult are what set_lock_failure turns
 * into a result code and texts.
 */
#include "print/files/gdi/status/gdi_status.h"

#include <cstdio>
#include <cstring>

namespace printfiles {
namespace {

constexpr int32_t kReportStatus = 256;
constexpr uint32_t kZeroedMemory = 0x8000E000u;
constexpr uint32_t kExtendedDetailThreadMemory = 0x8000A000u;
constexpr uint32_t kExtendedDetailProcessMemory = 0x80002000u;
constexpr uint32_t kExtendedDetailSize = 32;

void* allocate(RCB* rcb, bool thread_memory, uint32_t request, uint32_t size) {
  void* block = nullptr;
  PCB* pcb = rcb->pcb;
  if (thread_memory) {
    pcb->vector.QTR1TMEM(rcb, request, &block, size);
  } else {
    pcb->vector.QTR1MEMO(pcb, request, &block, size);
  }
  return block;
}

}  // namespace

// Drops the accumulated progress bits too, but leaves the extended detail attached; that needs
// release_extended_detail.
void clear_status(FileControlBlock* file) {
  file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  file->request_flags = 0;
  file->result_code = 0;
  std::memset(file->detail_text, ' ', sizeof file->detail_text);
}

void set_status(FileControlBlock* file, int16_t result, std::string_view detail, uint8_t progress) {
  file->result_code = result;
  std::memset(file->detail_text, ' ', sizeof file->detail_text);
  // Shorter text keeps the blanks behind it, longer text is cut, and no terminating zero is
  // written.
  std::memcpy(file->detail_text, detail.data(), std::min(detail.size(), sizeof file->detail_text));
  file->error_byte |= FCB_RESULT_PENDING;
  file->request_flags |= progress;
}

void set_extended_detail(RCB* rcb, FileControlBlock* file, std::string_view text) {
  // Must come first: the pointer is overwritten below, and if the allocation fails the file is
  // left with no detail rather than a stale one.
  release_extended_detail(rcb, file);
  bool thread_memory = (file->option_byte & 0xA0) != 0;
  auto* block = static_cast<char*>(allocate(rcb, thread_memory,
                                            thread_memory ? kExtendedDetailThreadMemory
                                                          : kExtendedDetailProcessMemory,
                                            kExtendedDetailSize));
  if (block == nullptr) return;  // the memory service ends the run unit itself
  std::memset(block, ' ', kExtendedDetailSize);
  // The stored length excludes the padding: "THREAD-TIMEOUT" gives 14 with 18 blanks after it, and
  // 40 characters are cut to 32.
  size_t length = std::min<size_t>(text.size(), kExtendedDetailSize);
  std::memcpy(block, text.data(), length);
  file->extra_text = block;
  file->extra_text_length = static_cast<uint16_t>(length);
  file->report_flags |= FCB_EXTRA_TEXT;
}

void release_extended_detail(RCB* rcb, FileControlBlock* file) {
  if ((file->report_flags & FCB_EXTRA_TEXT) && file->extra_text != nullptr) {
    // The service is chosen again from option_byte, so those bits must not change while a block is
    // attached.
    free_file_memory(rcb, (file->option_byte & 0xA0) != 0, const_cast<char*>(file->extra_text));
  }
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  file->extra_text_length = 0;
  file->extra_text = nullptr;
}

int32_t report_status(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return area->pcb->vector.QTR5IOER(area, kReportStatus, file);
}

void set_lock_failure(RCB* rcb, FileControlBlock* file, int32_t lock_result, uint32_t error, int16_t base,
                      uint8_t progress) {
  if (lock_result == -1) return set_status(file, base, "ABANDONED ", progress);
  // With base 100, -2 gives 101 and every other value reaching here gives 102; -1 has already
  // returned with 100.
  set_status(file, static_cast<int16_t>(lock_result == -2 ? base + 1 : base + 2), "", progress);
  char text[33];
  if (lock_result == -2) {
    std::snprintf(text, sizeof text, "THREAD-TIMEOUT");
  } else {
    std::snprintf(text, sizeof text, "THREAD=0x%X", error);
  }
  set_extended_detail(rcb, file, text);
}

void* file_memory(RCB* rcb, bool thread_memory, uint32_t size) {
  return allocate(rcb, thread_memory, kZeroedMemory, size);
}

void free_file_memory(RCB* rcb, bool thread_memory, void* block) {
  if (thread_memory) {
    // The service gets the address of the local parameter, so the caller's own pointer is not
    // reset; free_and_clear does that.
    rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
  } else {
    rcb->pcb->vector.QTR1MEMO(rcb->pcb, MEM_FREE, &block, 0);
  }
}

LockResult take_lock(PCB* pcb, int32_t number) {
  LockResult taken;
  // In single-thread mode no service is called and the default result 0 reads as success.
  if (pcb->single_thread) return taken;
  taken.result = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, number, &taken.error);
  // An abandoned lock now belongs to this thread: give it back.
  if (taken.result == -1) {
    // A separate error word keeps the one from the lock attempt; the result stays -1, so the
    // caller sees a failure and holds nothing to release.
    uint32_t ignored = 0;
    pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, number, &ignored);
  }
  return taken;
}

LockResult release_lock(PCB* pcb, int32_t number) {
  LockResult released;
  if (pcb->single_thread) return released;
  released.result = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, number, &released.error);
  return released;
}

}  // namespace printfiles
