// The GDI print driver's small services: a file's status (result code,
// detail texts, the OPEN's progress bits) and its report, memory of the
// process or of the run unit (a per-thread file's), and the process locks.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/files/gdi/gdi_file_state.h"

namespace printfiles {

// FileControlBlock.request_flags during an OPEN.
#define OPEN_FILE_HANDLED 0x04          // no further OPEN step for this file
#define OPEN_STATE_MADE 0x08            // the state was made by this OPEN: the clean-up frees it
#define OPEN_RECORD_AREA_FAILED 0x20
#define OPEN_FAILED 0x40

void clear_status(FileControlBlock* file);
// Sets the result, the detail text (10 characters) and the error bit and
// ORs `progress` into the progress bits.
void set_status(FileControlBlock* file, int16_t result, std::string_view detail, uint8_t progress = 0);
// The extended detail text: 32 blank-filled bytes from the file's memory.
void set_extended_detail(RCB* rcb, FileControlBlock* file, std::string_view text);
inline void set_extended_detail(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, std::string_view text) {
  set_extended_detail(area->rcb, file, text);
}
void release_extended_detail(RCB* rcb, FileControlBlock* file);
inline void release_extended_detail(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  release_extended_detail(area->rcb, file);
}
// QTR5IOER request 256: the program's answer.
int32_t report_status(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// A failed process lock: `base` for -1 ("ABANDONED "), base + 1 for -2
// ("THREAD-TIMEOUT"), base + 2 for -3 ("THREAD=0x%lX" with the error word).
void set_lock_failure(RCB* rcb, FileControlBlock* file, int32_t lock_result, uint32_t error, int16_t base,
                      uint8_t progress);
inline void set_lock_failure(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t lock_result,
                             uint32_t error, int16_t base, uint8_t progress) {
  set_lock_failure(area->rcb, file, lock_result, error, base, progress);
}

// Memory of a file: the run unit's for a per-thread file, else the process's.
// Zero-filled; null when exhausted.
void* file_memory(RCB* rcb, bool thread_memory, uint32_t size);
void free_file_memory(RCB* rcb, bool thread_memory, void* block);
inline void* file_memory(PROGRAM_CONTROL_AREA* area, bool thread_memory, uint32_t size) {
  return file_memory(area->rcb, thread_memory, size);
}
inline void free_file_memory(PROGRAM_CONTROL_AREA* area, bool thread_memory, void* block) {
  free_file_memory(area->rcb, thread_memory, block);
}
template <typename T>
void free_and_clear(PROGRAM_CONTROL_AREA* area, bool thread_memory, T*& block) {
  if (block != nullptr) free_file_memory(area, thread_memory, block);
  block = nullptr;
}

// A process lock taken with the try-lock, not in single-thread mode. A lock
// the service answers "abandoned" (-1) is held all the same and is released
// again before the failure is reported. Answers 0 or the failing result.
struct LockResult {
  int32_t result = 0;
  uint32_t error = 0;
};
LockResult take_lock(PCB* pcb, int32_t number);
LockResult release_lock(PCB* pcb, int32_t number);

}  // namespace printfiles
