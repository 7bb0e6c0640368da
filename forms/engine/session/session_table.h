// The engine-wide session table `ZqSesTbl`: 1,024 entries, each with an
// in-use flag, its fixed number and eight slots (0 the session block, 1 the
// printer device context, 2 the printing dialog's window, 3 the busy
// switch). Every access holds the platform's lock 0.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {

inline constexpr int kSessionEntries = 1024;
inline constexpr int kSessionSlots = 8;
inline constexpr int kSlotSession = 0;
inline constexpr int kSlotBusy = 3;

struct ZqSesEntry {
  uint16_t in_use;
  uint16_t number;
  uintptr_t slots[kSessionSlots];
};

// Clears the table and numbers its entries (at library load).
void session_table_reset();
// The number of a newly taken entry, or -1 when all are in use.
int32_t session_table_allocate();
// Marks the entry free and clears its slots; an entry out of range is left alone.
void session_table_free(int32_t entry);
// Stores value in a slot of the entry; out-of-range entries and slots are ignored.
void session_table_set(int32_t entry, int slot, uintptr_t value);
// The value in a slot of the entry, or 0 for an entry or slot out of range.
uintptr_t session_table_get(int32_t entry, int slot);
// The first in-use entry whose slot holds value, or -1.
int32_t session_table_find(int slot, uintptr_t value);
// Stores value unless the slot already holds it (then -1).
int32_t session_table_test_and_set(int32_t entry, int slot, uintptr_t value);

// Enters a session for one call: finds its entry and marks it busy, in one
// hold of the lock, before anything of the session is read. The result is
// success, "03" 0x3031 for a handle that names no open session, or "CC"
// 0x3030 while another call runs on it.
uint32_t session_enter(uintptr_t session);
// Clears the busy switch of the session's entry, if it still has one.
void session_leave(uintptr_t session);

}  // namespace formengine

extern "C" {
// Stores value in a slot of the entry; 0, or -1 for an entry or slot out of range.
int32_t Zqccm_SesTblSet(int32_t entry, int32_t slot, uintptr_t value);
// The get_slot value of the first in-use entry whose find_slot holds value, or -1.
intptr_t Zqccm_SesTblFindGet(int32_t find_slot, uintptr_t value, int32_t get_slot);
}
