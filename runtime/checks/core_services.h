// What the debugging aids use of the core: messages, abnormal ends, process
// locks and memory, all through the PCB's routine vector.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "runtime/checks/runchecks.h"

namespace runchecks {

// Process lock numbers of the debugging aids.
inline constexpr int32_t kLockCounts = 18;
inline constexpr int32_t kLockFilterChain = 26;
inline constexpr int32_t kLockTraceFile = 28;
inline constexpr int32_t kLockTraceSetUp = 29;

// Messages.
inline constexpr uint32_t kMessageBadControlArea = 702;
inline constexpr uint32_t kMessageBadRunUnit = 703;
inline constexpr uint32_t kMessageDamagedBlock = 704;
inline constexpr uint32_t kMessageNoMemory = 705;
inline constexpr uint32_t kMessageTraceFileFailed = 725;

// Abnormal-end codes.
inline constexpr int32_t kInternalError = 899;
inline constexpr int32_t kDetailStackOutside = 21;
inline constexpr int32_t kDetailBadRequest = 22;

// Holds a process lock for its lifetime; nothing happens in single-thread
// runs. The lock is released before an abnormal end leaves the scope.
class ProcessLock {
 public:
  ProcessLock(PCB* pcb, int32_t number);
  ~ProcessLock();
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;
  void release();

 private:
  PCB* pcb_;
  int32_t number_;
  bool held_ = false;
};

// Message `number` (kind 1 unless `kind` says otherwise) with ANSI or UTF-8
// inserts.
void issue(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts, int32_t kind = 1);
void issue_utf8(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts);
// The message with no insert or one, then the abnormal end with its number.
[[noreturn]] void issue_and_end(PCB* pcb, uint32_t number);
[[noreturn]] void abnormal_end(PCB* pcb, int32_t kind, int32_t code);
// Internal error `detail` in the run unit, then the abnormal end 899.
[[noreturn]] void internal_error(RCB* rcb, int32_t detail);
// A request code an entry does not serve: internal error 22 in the calling
// thread's run unit (the first argument's kind depends on the request).
[[noreturn]] void unknown_request();

// Zero-filled storage of the run unit or the process; null when short.
void* run_unit_storage(RCB* rcb, size_t size);
void free_run_unit_storage(RCB* rcb, void* block);
void* process_storage(PCB* pcb, size_t size);
void free_process_storage(PCB* pcb, void* block);

// The checks at the start of a request: "LIA" in the control area (702),
// "RCB" in the run unit (703); both end the run.
void check_control_area(const PROGRAM_CONTROL_AREA* area);
void check_run_unit(const RCB* rcb);

// A runtime option of the run unit or the environment, as the option
// service answers it; nothing when it is not set.
std::optional<std::string> option_value(PCB* pcb, const char* name);

// Eight upper-case hexadecimal digits.
std::string hex8(uint32_t value);

}  // namespace runchecks
