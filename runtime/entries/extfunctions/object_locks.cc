// COB_LOCK_OBJECT and COB_UNLOCK_OBJECT: a lock per object, made at the
// first lock through the core's lock-object service and kept in the
// object's header. The exists bit is read without process lock 37, so it is
// published with release order and read with acquire order: a thread that
// sees the bit sees the lock record too.

#include <atomic>

#include "runtime/core/objects/object_blocks.h"
#include "runtime/entries/extfunctions.h"
#include "runtime/entries/extfunctions/runtime_calls.h"

namespace extfunctions {
namespace {

enum : int32_t { kCreateLock = 0, kReleaseLock = 11, kWaitSeconds = 13 };
enum : int32_t { kAbandoned = -1, kTimedOut = -2 };

intptr_t lock_service(PCB* pcb, int32_t request, OBJECT_HEADER* header, int32_t* error, int32_t seconds = 0) {
  return pcb->vector.QTR1DSYC(reinterpret_cast<intptr_t>(pcb), request, reinterpret_cast<intptr_t>(&header->lock),
                              reinterpret_cast<intptr_t>(error), seconds, 0, 0, 0);
}

void make_lock_once(PCB* pcb, OBJECT_HEADER* header) {
  std::atomic_ref<uint8_t> flags(header->flags);
  if (flags.load(std::memory_order_acquire) & OBJECT_HAS_LOCK) return;
  ProcessLock guard(pcb, LOCK_EXTENDED_LOCK_OBJECTS);
  if (flags.load(std::memory_order_acquire) & OBJECT_HAS_LOCK) return;
  int32_t ignored = 0;
  lock_service(pcb, kCreateLock, header, &ignored);
  flags.fetch_or(OBJECT_HAS_LOCK, std::memory_order_release);
}

OBJECT_HEADER* object_of(const OBJECT_REFERENCE* reference) {
  return reference != nullptr ? reference->header : nullptr;
}

int32_t holds_of(OBJECT_HEADER* header) {
  return static_cast<int32_t>(std::atomic_ref<uint32_t>(header->holds).load());
}

}  // namespace
}  // namespace extfunctions

int32_t COB_LOCK_OBJECT(const OBJECT_REFERENCE* reference, int32_t seconds, int32_t* detail) {
  using namespace extfunctions;
  PCB* pcb = active_pcb();
  if (pcb == nullptr) return COB_LOCK_NOT_ACTIVE;
  OBJECT_HEADER* header = object_of(reference);
  if (header == nullptr || seconds < -1) {
    *detail = 0;
    return COB_LOCK_BAD_ARGUMENT;
  }
  if (single_thread(pcb)) return COB_LOCK_SINGLE_THREAD;
  make_lock_once(pcb, header);
  int32_t error = 0;
  switch (lock_service(pcb, kWaitSeconds, header, &error, seconds)) {
    case 0:
      std::atomic_ref<uint32_t>(header->holds).fetch_add(1);
      return COB_LOCK_DONE;
    case kAbandoned:
      // The holder's work on the object may be half done: the lock goes back
      // at once and the caller does not hold it.
      lock_service(pcb, kReleaseLock, header, &error);
      return COB_LOCK_ABANDONED;
    case kTimedOut:
      return COB_LOCK_TIMED_OUT;
    default:
      *detail = error;
      return COB_LOCK_SYSTEM_ERROR;
  }
}

int32_t COB_UNLOCK_OBJECT(const OBJECT_REFERENCE* reference, int32_t* detail) {
  using namespace extfunctions;
  PCB* pcb = active_pcb();
  if (pcb == nullptr) {
    *detail = 0;
    return COB_LOCK_NOT_ACTIVE;
  }
  OBJECT_HEADER* header = object_of(reference);
  if (header == nullptr) {
    *detail = 0;
    return COB_LOCK_BAD_ARGUMENT;
  }
  if (single_thread(pcb)) return COB_LOCK_SINGLE_THREAD;
  if (holds_of(header) <= 0) {
    *detail = 0;
    return COB_LOCK_NOT_HELD;
  }
  int32_t error = 0;
  if (lock_service(pcb, kReleaseLock, header, &error) != 0) {
    *detail = static_cast<uint32_t>(error) == kErrorNotOwner ? 0 : error;
    return static_cast<uint32_t>(error) == kErrorNotOwner ? COB_LOCK_NOT_HELD : COB_LOCK_SYSTEM_ERROR;
  }
  std::atomic_ref<uint32_t>(header->holds).fetch_sub(1);
  return COB_LOCK_DONE;
}
