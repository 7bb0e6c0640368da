// The session table and entering and leaving a session.
#include "forms/engine/session/session_table.h"

#include "forms/platform/printplatform.h"

namespace formengine {
namespace {

ZqSesEntry table[kSessionEntries];

constexpr int32_t kTableLock = 0;

struct TableLock {
  TableLock() { ExZqModLockThread(kTableLock); }
  ~TableLock() { ExZqModUnlockThread(kTableLock); }
};

bool valid(int32_t entry) { return entry >= 0 && entry < kSessionEntries; }

int32_t find_locked(int slot, uintptr_t value) {
  for (const ZqSesEntry& entry : table)
    if (entry.in_use != 0 && entry.slots[slot] == value) return entry.number;
  return -1;
}

}  // namespace

void session_table_reset() {
  TableLock hold;
  for (int i = 0; i < kSessionEntries; ++i) table[i] = ZqSesEntry{0, static_cast<uint16_t>(i), {}};
}

int32_t session_table_allocate() {
  TableLock hold;
  for (ZqSesEntry& entry : table) {
    if (entry.in_use == 0) {
      entry.in_use = 1;
      return entry.number;
    }
  }
  return -1;
}

void session_table_free(int32_t entry) {
  if (!valid(entry)) return;
  TableLock hold;
  table[entry].in_use = 0;
  for (uintptr_t& slot : table[entry].slots) slot = 0;
}

void session_table_set(int32_t entry, int slot, uintptr_t value) {
  if (!valid(entry) || slot < 0 || slot >= kSessionSlots) return;
  TableLock hold;
  table[entry].slots[slot] = value;
}

uintptr_t session_table_get(int32_t entry, int slot) {
  if (!valid(entry) || slot < 0 || slot >= kSessionSlots) return 0;
  TableLock hold;
  return table[entry].slots[slot];
}

int32_t session_table_find(int slot, uintptr_t value) {
  if (slot < 0 || slot >= kSessionSlots) return -1;
  TableLock hold;
  return find_locked(slot, value);
}

int32_t session_table_test_and_set(int32_t entry, int slot, uintptr_t value) {
  if (!valid(entry) || slot < 0 || slot >= kSessionSlots) return -1;
  TableLock hold;
  if (table[entry].slots[slot] == value) return -1;
  table[entry].slots[slot] = value;
  return 0;
}

uint32_t session_enter(uintptr_t session) {
  TableLock hold;
  const int32_t entry = session == 0 ? -1 : find_locked(kSlotSession, session);
  if (entry < 0) return result_code("03", 0x3031);
  if (table[entry].slots[kSlotBusy] == 1) return result_code("CC", 0x3030);
  table[entry].slots[kSlotBusy] = 1;
  return kSuccess;
}

void session_leave(uintptr_t session) {
  TableLock hold;
  const int32_t entry = find_locked(kSlotSession, session);
  if (entry >= 0) table[entry].slots[kSlotBusy] = 0;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t Zqccm_SesTblSet(int32_t entry, int32_t slot, uintptr_t value) {
  if (!valid(entry) || slot < 0 || slot >= kSessionSlots) return -1;
  session_table_set(entry, slot, value);
  return 0;
}

extern "C" intptr_t Zqccm_SesTblFindGet(int32_t find_slot, uintptr_t value, int32_t get_slot) {
  const int32_t entry = session_table_find(find_slot, value);
  if (entry < 0 || get_slot < 0 || get_slot >= kSessionSlots) return -1;
  return static_cast<intptr_t>(session_table_get(entry, get_slot));
}
