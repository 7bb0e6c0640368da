/*
 * Wraps pthread keys as numbered slots, turning the error codes that allocation and setting return
 * into last_error().
 */
#include "platform/os/threads/thread_slot.h"

#include <pthread.h>

#include <cerrno>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {

std::optional<ThreadSlot> thread_slot_allocate() {
  if (fault_injected("thread_slot")) {
    // The same error pthread_key_create gives when no keys are left.
    set_last_error(EAGAIN);
    return std::nullopt;
  }
  pthread_key_t key;
  // No destructor is registered, so a value still in the slot when its thread ends is not freed;
  // that is up to the slot's user.
  if (int rc = pthread_key_create(&key, nullptr); rc != 0) {
    set_last_error(static_cast<uint32_t>(rc));
    return std::nullopt;
  }
  return static_cast<ThreadSlot>(key);
}

// Deleting a key frees none of the values that threads stored under it.
bool thread_slot_free(ThreadSlot slot) {
  return pthread_key_delete(static_cast<pthread_key_t>(slot)) == 0;
}

void* thread_slot_get(ThreadSlot slot) {
  return pthread_getspecific(static_cast<pthread_key_t>(slot));
}

bool thread_slot_set(ThreadSlot slot, void* value) {
  if (int rc = pthread_setspecific(static_cast<pthread_key_t>(slot), value); rc != 0) {
    set_last_error(static_cast<uint32_t>(rc));
    return false;
  }
  return true;
}

}  // namespace platform::os
