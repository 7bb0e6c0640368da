/*
 * Signals an event by writing to the descriptor number given as its handle.
 */
#include "platform/os/threads/inherited_event.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/os/errors/system_error.h"

namespace platform::os {

bool signal_inherited_event(uint64_t handle) {
  // A larger value would be cut by the cast and could name another descriptor.
  if (handle > INT_MAX) {
    set_last_error(EBADF);
    return false;
  }
  uint64_t one = 1;
  if (write(static_cast<int>(handle), &one, sizeof one) != static_cast<ssize_t>(sizeof one)) {
    set_last_error(static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

}  // namespace platform::os
