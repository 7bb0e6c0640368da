// Lock objects: records, each with its own mutex, kept in a table of the
// process and held by the caller through the record's address. The runtime
// gives one to every factory object in multithread mode; the user lock
// subroutines use them on any object.

#include <cstring>
#include <memory>
#include <vector>

#include "platform/os/threads/mutex.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/locks/lock_waits.h"

namespace runcore {
namespace {

using platform::os::Mutex;

// A lock record; the table keeps the records it handed out in a chain, so
// that the end of the process closes every mutex left.
struct LockRecord {
  uint16_t size;
  uint8_t in_use;
  uint8_t reserved;
  LockRecord* next;
  LockRecord* previous;
  Mutex* mutex;
};

struct LockObjectTable {
  LockRecord* first;
};

enum : int32_t {
  kCreate = 0, kClose = 1, kWait = 2, kWaitAll = 3, kEnd = 4, kRelease = 5, kReleaseAll = 6,
  kUserCreate = 7, kUserClose = 8, kUserWait = 9, kUserWaitAll = 10, kUserRelease = 11, kUserReleaseAll = 12,
  kUserWaitSeconds = 13,
};

LockObjectTable* table_of(PCB* pcb) {
  if (pcb->lock_objects == nullptr) pcb->lock_objects = new LockObjectTable{};
  return static_cast<LockObjectTable*>(pcb->lock_objects);
}

int32_t create(PCB* pcb, void** holder, bool user, int32_t* out) {
  std::unique_ptr<Mutex> mutex = Mutex::create();
  if (!mutex) {
    uint32_t error = platform::os::last_error();
    if (!user) lock_service_failed(pcb, system_error_insert(error).c_str(), 1);
    *out = static_cast<int32_t>(error);
    return kLockFailed;
  }
  lock_process(pcb, LOCK_OBJECT_TABLE);
  LockObjectTable* table = table_of(pcb);
  auto* record = new LockRecord{sizeof(LockRecord), 1, 0, table->first, nullptr, mutex.release()};
  if (table->first) table->first->previous = record;
  table->first = record;
  unlock_process(pcb, LOCK_OBJECT_TABLE);
  *holder = record;
  return 0;
}

void unlink(LockObjectTable* table, LockRecord* record) {
  if (record->previous) record->previous->next = record->next;
  else table->first = record->next;
  if (record->next) record->next->previous = record->previous;
}

int32_t close(PCB* pcb, void** holder) {
  auto* record = static_cast<LockRecord*>(*holder);
  if (record == nullptr) return 0;
  lock_process(pcb, LOCK_OBJECT_TABLE);
  unlink(table_of(pcb), record);
  unlock_process(pcb, LOCK_OBJECT_TABLE);
  delete record->mutex;
  delete record;
  *holder = nullptr;
  return 0;
}

void end(PCB* pcb) {
  lock_process(pcb, LOCK_OBJECT_TABLE);
  auto* table = static_cast<LockObjectTable*>(pcb->lock_objects);
  if (table != nullptr) {
    for (LockRecord* record = table->first; record != nullptr;) {
      LockRecord* next = record->next;
      delete record->mutex;
      delete record;
      record = next;
    }
    delete table;
    pcb->lock_objects = nullptr;
  }
  unlock_process(pcb, LOCK_OBJECT_TABLE);
}

Mutex* mutex_of(PCB* pcb, const void* record) {
  // A holder word that names no lock record is a fault of the caller.
  if (record == nullptr) abnormal_end(pcb, 0, 9999);
  return static_cast<const LockRecord*>(record)->mutex;
}

std::vector<Mutex*> mutexes_of_list(PCB* pcb, const void* list) {
  const auto* words = static_cast<const uintptr_t*>(list);
  std::vector<Mutex*> mutexes;
  for (uintptr_t i = 0; i < words[0]; ++i) mutexes.push_back(mutex_of(pcb, reinterpret_cast<void*>(words[1 + i])));
  return mutexes;
}

int32_t wait_for(PCB* pcb, const std::vector<Mutex*>& mutexes, int32_t milliseconds, bool user, int32_t* out) {
  return wait_for_locks(pcb, mutexes, milliseconds, user ? LockFailure::kReport : LockFailure::kEndRunMode1, out);
}

int32_t release_all(PCB* pcb, const std::vector<Mutex*>& mutexes, bool user, int32_t* out) {
  for (Mutex* mutex : mutexes) {
    if (mutex->release()) continue;
    uint32_t error = platform::os::last_error();
    if (!user) lock_service_failed(pcb, system_error_insert(error).c_str(), 1);
    *out = static_cast<int32_t>(error);
    return kLockFailed;
  }
  return 0;
}

}  // namespace
}  // namespace runcore

intptr_t QTR1DSYC(intptr_t pcb_word, intptr_t code, intptr_t holder_word, intptr_t out_word, intptr_t seconds,
                  intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  auto* pcb = reinterpret_cast<PCB*>(pcb_word);
  auto* holder = reinterpret_cast<void**>(holder_word);
  int32_t ignored = 0;
  int32_t* out = out_word != 0 ? reinterpret_cast<int32_t*>(out_word) : &ignored;
  bool user = code >= kUserCreate;
  switch (code) {
    case kCreate:
    case kUserCreate:
      return create(pcb, holder, user, out);
    case kClose:
    case kUserClose:
      return close(pcb, holder);
    case kWait:
    case kUserWait:
      return wait_for(pcb, {mutex_of(pcb, *holder)}, pcb->thread_timeout, user, out);
    case kUserWaitSeconds: {
      auto wait = static_cast<int32_t>(seconds);
      int32_t milliseconds = wait == -1 ? pcb->lock_object_timeout : seconds_to_wait(wait);
      return wait_for(pcb, {mutex_of(pcb, *holder)}, milliseconds, true, out);
    }
    case kWaitAll:
    case kUserWaitAll:
      return wait_for(pcb, mutexes_of_list(pcb, holder), pcb->thread_timeout, user, out);
    case kEnd:
      end(pcb);
      return 0;
    case kRelease:
    case kUserRelease:
      return release_all(pcb, {mutex_of(pcb, *holder)}, user, out);
    case kReleaseAll:
    case kUserReleaseAll:
      return release_all(pcb, mutexes_of_list(pcb, holder), user, out);
    default:
      abnormal_end(pcb, 0, 9999);
  }
}
