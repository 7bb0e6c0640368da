// What embsql uses of the runtime core, all through the routine vector of
// the process control block: messages and the abnormal end, process and
// run-unit memory, the SQL lock (process lock 19).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/runcore.h"
#include "sql/embsql.h"

namespace embsql {

// Runtime messages of the library; each but 86 "E" ends the run.
constexpr uint32_t kConversionMessage = 86;
constexpr uint32_t kMemoryMessage = 370;
constexpr uint32_t kSettingMessage = 371;
constexpr uint32_t kUnknownStatementMessage = 374;
constexpr uint32_t kScopeMessage = 375;

// One request of a program: its blocks and the flags of its control area.
struct Request {
  PCB* pcb = nullptr;
  RCB* rcb = nullptr;
  SqlProcessState* process = nullptr;
  SqlThreadState* thread = nullptr;
  SqlStatementBlock* block = nullptr;

  // The program calls the UTF-16 forms of the ODBC functions.
  bool wide() const;
  // The national flag byte of the program's control area (0 when none):
  // 0x20 national items are big-endian UTF-16, 0x80 padded with U+0020.
  uint8_t national_flags() const;
  // The program's alphanumeric data are UTF-8.
  bool unicode() const { return thread != nullptr && thread->code_set == kSqlUtf8CodeSet; }
  bool multi_thread() const { return pcb->single_thread == 0; }
  int32_t code() const { return block != nullptr ? block->code : -1; }
};

Request request_of(RCB* rcb, SqlStatementBlock* block);

// Issues the message with its ANSI inserts and ends the run with the
// message's number as code.
[[noreturn]] void end_run(PCB* pcb, uint32_t message);
[[noreturn]] void end_run(PCB* pcb, uint32_t message, const char* insert);
// Ends the run without a message.
[[noreturn]] void end_run_silently(PCB* pcb, int32_t code);
// Message 86 "U" with the system error code.
[[noreturn]] void conversion_failed(PCB* pcb, uint32_t error);
// Message 86 "E": a character had no equivalent and was replaced; the run
// goes on.
void characters_substituted(PCB* pcb);

// Zero-filled memory; message 370 when there is none.
void* process_memory(PCB* pcb, size_t size);
void free_process_memory(PCB* pcb, void* block);
void* thread_memory(RCB* rcb, size_t size);
void free_thread_memory(RCB* rcb, void* block);

// Lock objects of the runtime (QTR1DSYC): a shared connection's own lock.
constexpr int32_t kLockObjectCreate = 0;
constexpr int32_t kLockObjectClose = 1;
constexpr int32_t kLockObjectWait = 2;
constexpr int32_t kLockObjectRelease = 5;
void lock_object(PCB* pcb, int32_t code, void** holder);

// The SQL lock, taken only in a multi-thread run; released at the end of
// its scope if still held, so that no path leaves it taken.
class SqlLock {
 public:
  explicit SqlLock(PCB* pcb) : pcb_(pcb) {}
  SqlLock(const SqlLock&) = delete;
  SqlLock& operator=(const SqlLock&) = delete;
  ~SqlLock() { release(); }
  void take();
  void release();
  bool held() const { return held_; }

 private:
  PCB* pcb_;
  bool held_ = false;
};

}  // namespace embsql
