// The process locks: a fixed table of 64 unnamed mutexes that serializes the
// process-wide state of every run-time library, taken by number.

#include <cstdio>

#include "platform/os/threads/mutex.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::os::Mutex;
using platform::os::WaitResult;

// Beside the PCB, not inside it. Plain pointers: the table must outlive any
// order in which the library's globals are torn down.
Mutex* process_locks[PROCESS_LOCK_COUNT];

void create_locks(PCB* pcb) {
  for (auto& lock : process_locks) {
    if (lock != nullptr) continue;
    lock = Mutex::create().release();
    if (lock == nullptr) {
      char text[128];
      std::snprintf(text, sizeof text, "%s CODE=0x%lx", "failed to create a mutex object",
                    static_cast<unsigned long>(platform::os::last_error()));
      fatal_start_failure(pcb, text, pcb->not_nt_family == 0);
    }
  }
}

void close_locks() {
  for (auto& lock : process_locks) {
    delete lock;
    lock = nullptr;
  }
}

// Message 34 with the reason, then the end of the run with code 34.
[[noreturn]] void lock_failure(PCB* pcb, const char* reason) {
  issue_message(pcb, 34, {reason});
  abnormal_end(pcb, 0, 34);
}

[[noreturn]] void lock_failure_code(PCB* pcb, uint32_t system_error) {
  lock_failure(pcb, system_error_insert(system_error).c_str());
}

Mutex* lock_of(PCB* pcb, int32_t number) {
  if (number < 0 || number >= PROCESS_LOCK_COUNT || process_locks[number] == nullptr) {
    // Not a lock of the table: a fault of the caller, never an index.
    abnormal_end(pcb, 0, 9999);
  }
  return process_locks[number];
}

void lock(PCB* pcb, int32_t number) {
  switch (lock_of(pcb, number)->wait(pcb->thread_timeout)) {
    case WaitResult::kAcquired: return;
    case WaitResult::kAbandoned: lock_failure(pcb, "ABANDONED");
    case WaitResult::kTimedOut: lock_failure(pcb, "TIMEOUT");
    case WaitResult::kFailed: lock_failure_code(pcb, platform::os::last_error());
  }
}

int32_t try_lock(PCB* pcb, int32_t number, uint32_t* error_word) {
  uint32_t error = 0;
  int32_t result = 0;
  switch (lock_of(pcb, number)->wait(pcb->thread_timeout)) {
    case WaitResult::kAcquired: return 0;
    case WaitResult::kAbandoned: result = -1; break;
    case WaitResult::kTimedOut: result = -2; break;
    case WaitResult::kFailed:
      result = -3;
      error = platform::os::last_error();
      break;
  }
  if (error_word != nullptr) *error_word = error;
  return result;
}

}  // namespace

void lock_process(PCB* pcb, PROCESS_LOCK_NUMBER number) {
  if (pcb->single_thread != 1) pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, number, nullptr);
}

void unlock_process(PCB* pcb, PROCESS_LOCK_NUMBER number) {
  if (pcb->single_thread != 1) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, number, nullptr);
}

}  // namespace runcore

int32_t QTR1SSYC(PCB* pcb, int32_t code, int32_t number, uint32_t* error_word) {
  using namespace runcore;
  switch (code) {
    case SSYC_CREATE:
      create_locks(pcb);
      return 0;
    case SSYC_LOCK:
      lock(pcb, number);
      return 0;
    case SSYC_UNLOCK:
      if (!lock_of(pcb, number)->release()) lock_failure_code(pcb, platform::os::last_error());
      return 0;
    case SSYC_TRY_LOCK:
      return try_lock(pcb, number, error_word);
    case SSYC_CLOSE:
      close_locks();
      return 0;
    case SSYC_TRY_UNLOCK:
      if (lock_of(pcb, number)->release()) return 0;
      if (error_word != nullptr) *error_word = platform::os::last_error();
      return -3;
    default:
      abnormal_end(pcb, 0, 9999);
  }
}
