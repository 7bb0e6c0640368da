// What the dispatcher's parts share: the destination states and kinds, the
// error codes it writes, the status rule, and the dispatcher's state in the
// LDWA.
#pragma once

#include <atomic>
#include <cstdint>

#include "print/files/presdispatch/presdispatch.h"

namespace presdispatch {

// PSCA_EXTENSION.destination_state
enum DestinationState : uint8_t {
  kStateNone = 0,
  kStateForms = 1,
  kStateJobCheck = 2,
  kStateQueue = 3,
  kStateCallback = 4,
  kStateVrke = 5,
  kStatePrintStarter = 6,
  kStateQoln = 9,
  kStateIpcClient = 10,
  kStateVqm = 12,
  kStateDebug = 99,
};

// PSCA_EXTENSION.destination_type: the code of the status area's three-letter
// destination type, computed at every OPEN.
enum DestinationType : uint8_t {
  kTypeOther = 0,
  kTypeDisplay = 1,
  kTypePrint = 2,
  kTypeApl = 3,
  kTypeZub = 4,
  kTypeVqm = 7,
};

// Error codes written to PSCA.error_code.
enum ErrorCode : uint8_t {
  kErrorUnusableArea = 10,
  kErrorFormsType = 12,
  kErrorVersion = 13,
  kErrorLibrary = 14,
  kErrorQuotes = 15,
  kErrorCodeSet = 16,
  kErrorNoMemory = 17,
  kErrorWindowClass = 18,
  kErrorWindow = 19,
  kErrorRefused = 20,
  kErrorNoDestination = 21,
  kErrorMessageKind = 22,
  kErrorWaitTime = 23,
  kErrorPriority = 24,
  kErrorMutexAbandoned = 25,
  kErrorMutexTimeout = 26,
  kErrorMutexWait = 27,
  kErrorMutexRelease = 28,
  kErrorFont = 29,
  kErrorReadType = 32,
  kErrorWriteType = 34,
  kErrorShortControlRecord = 36,
  kErrorControlRecordId = 60,
  kErrorFcb = 200,
  kErrorRecordTooLong = 208,
};

// The operation named at PSCA offset 8.
enum class Operation { kOpen, kRead, kWrite, kClose, kOther };
Operation operation_of(const PSCA* psca);
// A READ's answered record length: one above the record area's size fails
// the READ (error 208) and leaves the record length as it was.
int32_t take_read_length(PSCA* psca, uint32_t length);

inline constexpr int32_t kFailed = PSCA_FAILED_WITH_ERROR_CODE;

// -2 with `code` in the PSCA.
int32_t fail(PSCA* psca, uint8_t code);
// The same, with the system error code kept in the extension.
int32_t fail_with_system_error(PSCA* psca, uint8_t code, uint32_t system_error);
// The detail code "0000"; the status cleared too unless `keep_status`.
void reset_detail(PSCA* psca, bool keep_status = false);
bool detail_is_zero(const PSCA* psca);
// After a routine that writes the status area itself: the detail code's
// first two characters become the status when the routine left none.
void apply_status_rule(PSCA* psca);

inline bool presentation_file(const PSCA* psca) { return (psca->file_kind & PSCA_PRESENTATION_FILE) != 0; }
inline bool print_file(const PSCA* psca) { return (psca->print_flags & 0x01) != 0; }
inline bool several_threads(const PSCA* psca) { return (psca->run_flags & PSCA_RUN_THREADS) != 0; }
inline bool unicode_program(const PSCA* psca) { return (psca->run_flags & 0x0F) == PSCA_RUN_UTF8; }

// DISPATCHER_BINDINGS, the process-wide state: the flag bytes (read without the lock, so read and
// written atomically), the job destinations' words and the binding entries.
class DispatcherBindings {
 public:
  explicit DispatcherBindings(void* view) : view_(static_cast<LDWA_DISPATCHER_VIEW*>(view)) {}
  static DispatcherBindings of(const PSCA* psca) { return DispatcherBindings(psca->extension->dispatcher_state); }

  uint8_t probe() const { return flag(0).load(std::memory_order_acquire); }
  uint8_t jobs() const { return flag(1).load(std::memory_order_acquire); }
  uint8_t bound() const { return flag(2).load(std::memory_order_acquire); }
  uint8_t thread_safe() const { return flag(3).load(std::memory_order_acquire); }
  void set_probe(uint8_t bits) { flag(0).fetch_or(bits, std::memory_order_release); }
  void set_jobs(uint8_t bits) { flag(1).fetch_or(bits, std::memory_order_release); }
  void set_bound(uint8_t bits) { flag(2).fetch_or(bits, std::memory_order_release); }
  void set_thread_safe(uint8_t bits) { flag(3).fetch_or(bits, std::memory_order_release); }
  void clear_flags() {
    for (int i = 0; i < 4; ++i) flag(i).store(0, std::memory_order_release);
  }

  void*& job_word(int index) { return view_->destination_bindings[index]; }
  LDWA_MUTEX_ENTRY& entry(int index) { return view_->mutexes[index]; }
  int32_t wait_time() const { return view_->thread_timeout; }
  LDWA_DISPATCHER_VIEW* view() const { return view_; }

 private:
  std::atomic_ref<uint8_t> flag(int index) const { return std::atomic_ref<uint8_t>(view_->dispatcher_flags[index]); }
  LDWA_DISPATCHER_VIEW* view_;
};

// The file's FORMS_ENTRY_TABLE (PSCA.dispatcher_work): seven routine slots.
inline void** forms_entry_table(PSCA* psca) { return static_cast<void**>(psca->dispatcher_work); }
void clear_forms_slots(PSCA* psca);
void clear_routine_table(PSCA* psca);

// Calls a destination routine with the dispatcher's argument, applies the
// status rule and turns -2 into error 21.
int32_t call_destination(PSCA** cell, DestinationRoutine routine);

}  // namespace presdispatch
