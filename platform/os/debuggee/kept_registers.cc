#include "platform/os/debuggee/kept_registers.h"

#include <cstddef>
#include <memory>

namespace platform::os {

namespace {

// Enough for the threads one stop of a debuggee looks at.
constexpr size_t kKept = 8;

struct kept_entry {
  uint32_t thread_id = 0;
  user_regs_struct registers{};
};

struct kept_table {
  kept_entry entries[kKept];
  size_t next_slot = 0;
};

// On the heap: the library's thread-local block lies in the static TLS
// (it has initial-exec members), where a program that loads the library
// at run time has little room.
thread_local std::unique_ptr<kept_table> kept;

kept_table& table() {
  if (!kept) kept = std::make_unique<kept_table>();
  return *kept;
}

kept_entry* entry_of(uint32_t thread_id) {
  if (thread_id == 0 || !kept) return nullptr;
  for (kept_entry& entry : kept->entries)
    if (entry.thread_id == thread_id) return &entry;
  return nullptr;
}

}  // namespace

const user_regs_struct* kept_registers_of(uint32_t thread_id) {
  const kept_entry* entry = entry_of(thread_id);
  return entry != nullptr ? &entry->registers : nullptr;
}

void keep_registers(uint32_t thread_id, const user_regs_struct& registers) {
  if (thread_id == 0) return;
  kept_entry* entry = entry_of(thread_id);
  if (entry == nullptr) {
    kept_table& slots = table();
    entry = &slots.entries[slots.next_slot];
    slots.next_slot = (slots.next_slot + 1) % kKept;
  }
  entry->thread_id = thread_id;
  entry->registers = registers;
}

void forget_registers(uint32_t thread_id) {
  if (kept_entry* entry = entry_of(thread_id)) entry->thread_id = 0;
}

}  // namespace platform::os
