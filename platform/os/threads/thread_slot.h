// Thread-local storage slots: one pointer per thread under an index that a
// library allocates once for the process.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::os {

using ThreadSlot = uint32_t;

// A new slot, or nothing when the system has none left (the error is in
// last_error()). Every thread starts with a null value in it.
std::optional<ThreadSlot> thread_slot_allocate();
bool thread_slot_free(ThreadSlot slot);
void* thread_slot_get(ThreadSlot slot);
bool thread_slot_set(ThreadSlot slot, void* value);

}  // namespace platform::os
