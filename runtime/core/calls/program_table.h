// The table of programs that dynamic CALL has resolved: one per process
// (PCB dynamic_call_tables), or one per run unit when libraries are unloaded
// at CANCEL (RCB unloadable_programs). Nodes hang in 211 buckets by the
// entry-name hash; the nodes that share one library form a ring, and the
// ring's library node holds the library handle.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

struct SUBSYSTEM_NODE;

// LOADED_PROGRAM_NODE.flags
inline constexpr uint8_t kNodeInUse = 0x80;
inline constexpr uint8_t kNodeSharesLibrary = 0x40;  // an entry node of a shared library's ring
inline constexpr uint8_t kNodeSubsystemHead = 0x20;
inline constexpr uint8_t kNodeNotRecorded = 0x10;
inline constexpr uint8_t kNodeSubsystemMember = 0x08;

struct LOADED_PROGRAM_NODE {
  uint16_t size;                        // of the block
  uint8_t name_length;                  // 1-255
  uint8_t flags;                        // kNode*
  LOADED_PROGRAM_NODE* chain;           // next node of the bucket
  void* entry;                          // the entry address, null until resolved
  LOADED_PROGRAM_NODE* ring;            // next node sharing the library (itself when alone)
  void* library;                        // library nodes and single nodes
  SUBSYSTEM_NODE* subsystem_list;       // a head's handle, or a member's first member node
  char name[256];                       // ANSI; a library node: the library key

  std::string_view name_text() const { return {name, name_length}; }
  bool holds_library() const { return (flags & kNodeSharesLibrary) == 0; }
};

// LOADED_PROGRAM_TABLE.flags
inline constexpr uint8_t kCancelDisabled = 0x80;

struct LOADED_PROGRAM_TABLE {
  uint16_t released_count;              // nodes released
  uint8_t flags;                        // kCancelDisabled
  void* notify_library;                 // @ZEV_NOTIFY_CALL_PGM_LIB
  void* notify_entry;                   // its QTRENTCL
  void* entry_name_library;             // @ZEV_GETENTRY_LIB
  void* entry_name_entry;               // its QTREGENT
  LOADED_PROGRAM_NODE* buckets[211];
};

// Where a table's storage comes from: the process heap, or the run unit's
// heap for the tables of a run unit.
struct CallTableOwner {
  PCB* pcb;
  RCB* rcb;  // null for the process's tables
  void* allocate(uint32_t size) const;
  void free(void* block) const;
};

uint32_t program_bucket(std::string_view name);

LOADED_PROGRAM_NODE* find_program(LOADED_PROGRAM_TABLE* table, std::string_view name);
// A library node (a node that holds its library) of that name.
LOADED_PROGRAM_NODE* find_library_node(LOADED_PROGRAM_TABLE* table, std::string_view key);
// A new node in its bucket; `ring_with` null makes it a ring of its own.
LOADED_PROGRAM_NODE* add_program(const CallTableOwner& owner, LOADED_PROGRAM_TABLE* table, std::string_view name,
                                 uint8_t flags, void* library, void* entry, LOADED_PROGRAM_NODE* ring_with);
// The node of the ring that holds the library.
LOADED_PROGRAM_NODE* ring_library_node(LOADED_PROGRAM_NODE* node);
// Takes a cancelled program out of the table. Its library is freed with
// the last node that uses it: a shared library stays loaded while another
// program of its ring remains (a library node that was called by its own
// name only forgets its entry until then).
void remove_program(const CallTableOwner& owner, LOADED_PROGRAM_TABLE* table, LOADED_PROGRAM_NODE* node);
// Frees every library the table holds, the user libraries and the table.
void release_program_table(const CallTableOwner& owner, LOADED_PROGRAM_TABLE* table);

}  // namespace runcore
