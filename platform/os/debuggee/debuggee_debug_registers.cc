/*
 * Reads and writes a thread's debug registers one word at a time through ptrace, after a check of
 * the index.
 */
#include "platform/os/debuggee/debuggee_debug_registers.h"

#include <sys/ptrace.h>
#include <sys/user.h>

#include <cerrno>
#include <cstddef>

namespace platform::os {

namespace {

void* slot(int index) {
  return reinterpret_cast<void*>(offsetof(struct user, u_debugreg) + static_cast<size_t>(index) * sizeof(long));
}

bool usable(int index) { return index >= 0 && index <= 7 && index != 4 && index != 5; }

}  // namespace

bool get_debuggee_debug_register(uint32_t thread_id, int index, uint64_t& value) {
  if (!usable(index)) return false;
  // A register with all bits set also reads as -1, so errno, cleared beforehand, tells that value
  // from a failed request.
  errno = 0;
  long word = ptrace(PTRACE_PEEKUSER, thread_id, slot(index), nullptr);
  if (word == -1 && errno != 0) return false;
  value = static_cast<uint64_t>(word);
  return true;
}

bool set_debuggee_debug_register(uint32_t thread_id, int index, uint64_t value) {
  return usable(index) && ptrace(PTRACE_POKEUSER, thread_id, slot(index), reinterpret_cast<void*>(value)) == 0;
}

}  // namespace platform::os
