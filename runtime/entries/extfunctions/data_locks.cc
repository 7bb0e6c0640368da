// COB_LOCK_DATA and COB_UNLOCK_DATA: locks that programs name with a
// character string, shared by every run unit of the process and recursive
// for the thread that holds them. Process lock 35 guards the table; it is
// never held while a caller waits for a named lock.

#include <memory>

#include "platform/os/threads/mutex.h"
#include "platform/os/errors/system_error.h"
#include "runtime/entries/extfunctions.h"
#include "runtime/entries/extfunctions/runtime_calls.h"
#include "runtime/entries/extfunctions/named_lock_table.h"

namespace extfunctions {
namespace {

using platform::os::Mutex;
using platform::os::WaitResult;

int32_t fail(int32_t* detail, int32_t code, uint32_t error = 0) {
  *detail = static_cast<int32_t>(error);
  return code;
}

// The entry of the name, made with its mutex when the name is new; null
// with the system error in `error` when no mutex can be had.
NamedLockEntry* entry_for(PCB* pcb, std::string_view name, uint32_t* error) {
  ProcessLock guard(pcb, LOCK_NAMED_DATA_LOCKS);
  NamedLockTable* table = named_lock_table(pcb);
  if (NamedLockEntry* entry = find_lock_entry(table, name)) return entry;
  std::unique_ptr<Mutex> mutex = Mutex::create();
  if (!mutex) {
    *error = platform::os::last_error();
    return nullptr;
  }
  return add_lock_entry(pcb, table, name, mutex.release());
}

}  // namespace
}  // namespace extfunctions

int32_t COB_LOCK_DATA(const char* name_area, int32_t seconds, int32_t* detail) {
  using namespace extfunctions;
  PCB* pcb = active_pcb();
  if (pcb == nullptr) return fail(detail, COB_LOCK_NOT_ACTIVE);
  if (seconds < -1 || name_area[0] == ' ') return fail(detail, COB_LOCK_BAD_ARGUMENT);
  if (single_thread(pcb)) return fail(detail, COB_LOCK_SINGLE_THREAD);
  uint32_t error = 0;
  NamedLockEntry* entry = entry_for(pcb, lock_name(name_area), &error);
  if (entry == nullptr) return fail(detail, COB_LOCK_SYSTEM_ERROR, error);
  switch (entry->mutex->wait(lock_wait_milliseconds(pcb, seconds))) {
    case WaitResult::kAcquired: return COB_LOCK_DONE;
    // The caller holds the lock all the same.
    case WaitResult::kAbandoned: return fail(detail, COB_LOCK_ABANDONED);
    case WaitResult::kTimedOut: return fail(detail, COB_LOCK_TIMED_OUT);
    case WaitResult::kFailed: break;
  }
  return fail(detail, COB_LOCK_SYSTEM_ERROR, platform::os::last_error());
}

int32_t COB_UNLOCK_DATA(const char* name_area, int32_t* detail) {
  using namespace extfunctions;
  PCB* pcb = active_pcb();
  if (pcb == nullptr) return fail(detail, COB_LOCK_NOT_ACTIVE);
  if (name_area[0] == ' ') return fail(detail, COB_LOCK_BAD_ARGUMENT);
  if (single_thread(pcb)) return fail(detail, COB_LOCK_SINGLE_THREAD);
  ProcessLock guard(pcb, LOCK_NAMED_DATA_LOCKS);
  auto* table = static_cast<NamedLockTable*>(pcb->named_data_locks);
  NamedLockEntry* entry = table != nullptr ? find_lock_entry(table, lock_name(name_area)) : nullptr;
  if (entry == nullptr) return fail(detail, COB_LOCK_NOT_HELD);
  if (entry->mutex->release()) return COB_LOCK_DONE;
  uint32_t error = platform::os::last_error();
  if (error == kErrorNotOwner) return fail(detail, COB_LOCK_NOT_HELD);
  return fail(detail, COB_LOCK_SYSTEM_ERROR, error);
}

intptr_t QTRBLCKD(intptr_t pcb_word, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace extfunctions;
  auto* pcb = reinterpret_cast<PCB*>(pcb_word);
  ProcessLock guard(pcb, LOCK_NAMED_DATA_LOCKS);
  close_named_lock_table(pcb);
  return 0;
}
