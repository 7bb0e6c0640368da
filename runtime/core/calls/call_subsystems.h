// Subsystems of dynamic CALL (CBL_SUBSYSTEM): a declared program (the head)
// gets a handle; while a head's call is in progress, every program that
// dynamic CALL resolves is recorded after the handle, so that cancelling
// the subsystem cancels the head and everything it called.
#pragma once

#include <cstdint>

#include "runtime/core/calls/program_table.h"

namespace runcore {

// SUBSYSTEM_NODE.flags
inline constexpr uint8_t kSubsystemActive = 0x80;  // in an open recording
inline constexpr uint8_t kSubsystemInUse = 0x40;

struct SUBSYSTEM_NODE {
  uint16_t size;
  uint8_t flags;
  char tag[4];                          // "CSSY"
  SUBSYSTEM_NODE* next_member;          // next member node of the same entry
  SUBSYSTEM_NODE* older;                // neighbours in the recording
  SUBSYSTEM_NODE* newer;
  LOADED_PROGRAM_NODE* entry;
  void* reserved;
  SUBSYSTEM_NODE* newer_handle;         // a handle: the newer declared handle
  SUBSYSTEM_NODE* older_handle;         //           the older declared handle
};

struct SUBSYSTEM_TABLE {
  SUBSYSTEM_NODE* recording_first;      // the handle that opened the recording
  SUBSYSTEM_NODE* recording_newest;
  SUBSYSTEM_NODE* handles;              // the newest declared handle
  uint16_t released_count;
  uint16_t handle_count;
};

// A handle declared in the table (compared by address before it is read, so
// a stale or forged word is never dereferenced) and carrying its tag.
bool is_subsystem_handle(const SUBSYSTEM_TABLE* table, const void* word);

// Code 16 after the entry was resolved: a new handle, or null when the entry
// is already a head, a member or kept out of recording (-3).
SUBSYSTEM_NODE* declare_subsystem(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, LOADED_PROGRAM_NODE* entry);

// Codes 0 and 12 after a resolution. Returns the handle that a head's call
// opened or joined in the recording (the caller's frame block keeps it
// until the head returns), else null.
SUBSYSTEM_NODE* record_call(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, bool& recording_open,
                            LOADED_PROGRAM_NODE* entry);

// Code 28: the head's call returned.
int32_t close_recording(SUBSYSTEM_TABLE* table, bool& recording_open, const void* word);

// CANCEL of a member: its member nodes leave their recordings.
void drop_member_nodes(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, LOADED_PROGRAM_NODE* entry);

// Code 20: the handle and every node recorded after it, oldest first, each
// handed to `cancel` with its entry; -4 when the word is no handle or the
// handle is active.
template <typename Cancel>
int32_t cancel_subsystem(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, void* word, Cancel cancel);

// Frees every node and the table.
void release_subsystem_table(const CallTableOwner& owner, SUBSYSTEM_TABLE* table);

// Internal steps of the template above.
bool take_off_declared(SUBSYSTEM_TABLE* table, SUBSYSTEM_NODE* handle);
void detach_members(LOADED_PROGRAM_NODE* entry);
void free_subsystem_node(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, SUBSYSTEM_NODE* node);

template <typename Cancel>
int32_t cancel_subsystem(const CallTableOwner& owner, SUBSYSTEM_TABLE* table, void* word, Cancel cancel) {
  if (!is_subsystem_handle(table, word)) return -4;
  auto* handle = static_cast<SUBSYSTEM_NODE*>(word);
  if (handle->flags & kSubsystemActive) return -4;
  if (!take_off_declared(table, handle)) return -4;
  if (handle->older != nullptr) handle->older->newer = nullptr;
  for (SUBSYSTEM_NODE* node = handle; node != nullptr;) {
    SUBSYSTEM_NODE* newer = node->newer;
    LOADED_PROGRAM_NODE* entry = node->entry;
    if (entry != nullptr) {
      detach_members(entry);
      cancel(entry);
    }
    free_subsystem_node(owner, table, node);
    node = newer;
  }
  return 0;
}

}  // namespace runcore
