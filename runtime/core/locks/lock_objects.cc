// Lock objects: each with its own mutex, kept in a table of the process and
// held by the caller through a handle word. The runtime gives one to every
// factory object in multithread mode; the user lock subroutines use them on
// any object.
//
// A handle names a slot of the table and the slot's generation, never a
// record's address: a word kept after its lock was closed, a word that never
// named a lock, or a cleared word is found out by the table and answered as
// an invalid handle (the user codes' -3, the runtime codes' message 34), and
// nothing freed is ever read through it. The mutexes are shared with the
// callers waiting on them, so a close on another thread cannot free a mutex
// under a wait.

#include <cstring>
#include <memory>
#include <vector>

#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/threads/mutex.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/locks/lock_waits.h"

namespace runcore {
namespace {

using platform::os::Mutex;
using SharedMutex = std::shared_ptr<Mutex>;

struct LockSlot {
  uint32_t generation = 1;
  SharedMutex mutex;  // null while the slot is free
};

struct LockObjectTable {
  std::vector<LockSlot> slots;
  std::vector<uint32_t> free_slots;
};

enum : int32_t {
  kCreate = 0, kClose = 1, kWait = 2, kWaitAll = 3, kEnd = 4, kRelease = 5, kReleaseAll = 6,
  kUserCreate = 7, kUserClose = 8, kUserWait = 9, kUserWaitAll = 10, kUserRelease = 11, kUserReleaseAll = 12,
  kUserWaitSeconds = 13,
};

// The handle word: the slot's generation in the high half, its index plus
// one in the low half, so that no handle is 0.
void* handle_of(uint32_t index, uint32_t generation) {
  return reinterpret_cast<void*>((static_cast<uintptr_t>(generation) << 32) | (static_cast<uintptr_t>(index) + 1));
}

LockSlot* slot_of(LockObjectTable* table, const void* handle) {
  if (table == nullptr || handle == nullptr) return nullptr;
  auto word = reinterpret_cast<uintptr_t>(handle);
  uint64_t index = (word & 0xFFFFFFFFu) - 1;
  if (index >= table->slots.size()) return nullptr;
  LockSlot& slot = table->slots[index];
  if (slot.mutex == nullptr || slot.generation != static_cast<uint32_t>(word >> 32)) return nullptr;
  return &slot;
}

LockObjectTable* table_of(PCB* pcb) {
  if (pcb->lock_objects == nullptr) pcb->lock_objects = new LockObjectTable{};
  return static_cast<LockObjectTable*>(pcb->lock_objects);
}

// A failure of the service itself, as the system reported it: the runtime's
// codes end the run with message 34, the user codes answer -3 with the error.
int32_t failed(PCB* pcb, uint32_t error, bool user, int32_t* out) {
  if (!user) lock_service_failed(pcb, system_error_insert(error).c_str(), 1);
  *out = static_cast<int32_t>(error);
  return kLockFailed;
}

int32_t create(PCB* pcb, void** holder, bool user, int32_t* out) {
  std::unique_ptr<Mutex> mutex = Mutex::create();
  if (!mutex) return failed(pcb, platform::os::last_error(), user, out);
  lock_process(pcb, LOCK_OBJECT_TABLE);
  LockObjectTable* table = table_of(pcb);
  uint32_t index;
  if (!table->free_slots.empty()) {
    index = table->free_slots.back();
    table->free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(table->slots.size());
    table->slots.emplace_back();
  }
  LockSlot& slot = table->slots[index];
  slot.mutex = std::move(mutex);
  void* handle = handle_of(index, slot.generation);
  unlock_process(pcb, LOCK_OBJECT_TABLE);
  *holder = handle;
  return 0;
}

int32_t close(PCB* pcb, void** holder, bool user, int32_t* out) {
  if (*holder == nullptr && !user) return 0;  // the runtime closes only what it made
  SharedMutex closed;
  lock_process(pcb, LOCK_OBJECT_TABLE);
  auto* table = static_cast<LockObjectTable*>(pcb->lock_objects);
  LockSlot* slot = slot_of(table, *holder);
  if (slot != nullptr) {
    closed = std::move(slot->mutex);
    slot->mutex = nullptr;
    ++slot->generation;  // every copy of the old handle is stale from now on
    table->free_slots.push_back(static_cast<uint32_t>(slot - table->slots.data()));
  }
  unlock_process(pcb, LOCK_OBJECT_TABLE);
  if (closed == nullptr) return failed(pcb, platform::os::kErrorInvalidHandle, user, out);
  *holder = nullptr;
  return 0;
}

void end(PCB* pcb) {
  lock_process(pcb, LOCK_OBJECT_TABLE);
  delete static_cast<LockObjectTable*>(pcb->lock_objects);
  pcb->lock_objects = nullptr;
  unlock_process(pcb, LOCK_OBJECT_TABLE);
}

// The mutexes the handles name, shared for the length of the caller's use;
// false when a handle names no live lock.
bool mutexes_of(PCB* pcb, const void* const* handles, size_t count, std::vector<SharedMutex>* mutexes) {
  lock_process(pcb, LOCK_OBJECT_TABLE);
  auto* table = static_cast<LockObjectTable*>(pcb->lock_objects);
  bool all = true;
  for (size_t i = 0; i < count && all; ++i) {
    LockSlot* slot = slot_of(table, handles[i]);
    if (slot != nullptr) mutexes->push_back(slot->mutex);
    else all = false;
  }
  unlock_process(pcb, LOCK_OBJECT_TABLE);
  return all;
}

// The handles a request names: the holder word itself, or a list {count,
// handles} for the codes that take several locks.
std::vector<const void*> handles_of(const void* holder, bool list) {
  if (!list) return {*static_cast<void* const*>(holder)};
  const auto* words = static_cast<const uintptr_t*>(holder);
  std::vector<const void*> handles;
  for (uintptr_t i = 0; i < words[0]; ++i) handles.push_back(reinterpret_cast<const void*>(words[1 + i]));
  return handles;
}

std::vector<Mutex*> plain(const std::vector<SharedMutex>& mutexes) {
  std::vector<Mutex*> raw;
  for (const SharedMutex& mutex : mutexes) raw.push_back(mutex.get());
  return raw;
}

int32_t wait_for(PCB* pcb, const std::vector<Mutex*>& mutexes, int32_t milliseconds, bool user, int32_t* out) {
  return wait_for_locks(pcb, mutexes, milliseconds, user ? LockFailure::kReport : LockFailure::kEndRunMode1, out);
}

int32_t release_all(PCB* pcb, const std::vector<Mutex*>& mutexes, bool user, int32_t* out) {
  for (Mutex* mutex : mutexes) {
    if (!mutex->release()) return failed(pcb, platform::os::last_error(), user, out);
  }
  return 0;
}

// A wait or a release of the locks the holder names.
int32_t take_or_release(PCB* pcb, int32_t code, const void* holder, int32_t seconds, bool user, int32_t* out) {
  bool list = code == kWaitAll || code == kUserWaitAll || code == kReleaseAll || code == kUserReleaseAll;
  std::vector<const void*> handles = handles_of(holder, list);
  std::vector<SharedMutex> mutexes;
  if (!mutexes_of(pcb, handles.data(), handles.size(), &mutexes)) {
    return failed(pcb, platform::os::kErrorInvalidHandle, user, out);
  }
  switch (code) {
    case kRelease:
    case kUserRelease:
    case kReleaseAll:
    case kUserReleaseAll:
      return release_all(pcb, plain(mutexes), user, out);
    case kUserWaitSeconds:
      return wait_for(pcb, plain(mutexes), seconds == -1 ? pcb->lock_object_timeout : seconds_to_wait(seconds),
                      true, out);
    default:
      return wait_for(pcb, plain(mutexes), pcb->thread_timeout, user, out);
  }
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
      return close(pcb, holder, user, out);
    case kEnd:
      end(pcb);
      return 0;
    case kWait:
    case kUserWait:
    case kWaitAll:
    case kUserWaitAll:
    case kRelease:
    case kUserRelease:
    case kReleaseAll:
    case kUserReleaseAll:
    case kUserWaitSeconds:
      return take_or_release(pcb, static_cast<int32_t>(code), holder, static_cast<int32_t>(seconds), user, out);
    default:
      abnormal_end(pcb, 0, 9999);
  }
}
