// The process's table of named data locks (PCB.named_data_locks): 211
// buckets of entries carved from storage blocks of the run-time memory. An
// entry keeps its name and its mutex until the runtime ends; nothing is
// given back earlier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os/threads/mutex.h"
#include "runtime/core/runcore.h"

namespace extfunctions {

inline constexpr uint32_t kLockBuckets = 211;
inline constexpr size_t kLockNameMaximum = 30;
inline constexpr uint32_t kStorageBlockBytes = 7200;

// The head of every chunk of a storage block; the free-list link is used
// while the chunk is free.
struct LockChunk {
  uint16_t size;                        // bytes, header included
  uint8_t in_use;                       // 1 while the chunk holds an entry
  uint8_t reserved[5];
  LockChunk* next_free;
};

struct NamedLockEntry {
  LockChunk chunk;
  NamedLockEntry* next;                 // of the same bucket
  void* back;                           // the bucket head's address for the first entry, else the previous entry
  uint32_t bucket;
  platform::os::Mutex* mutex;
  uint16_t name_length;                 // 1 to 30
  char name[];                          // padded to the entry's size
};

struct LockStorageBlock {
  LockStorageBlock* next;
  alignas(8) uint8_t area[kStorageBlockBytes];
};

struct NamedLockTable {
  LockStorageBlock* blocks;             // chain of the blocks added after the first
  LockChunk* free_chunks;
  NamedLockEntry* buckets[kLockBuckets];
  LockStorageBlock first;               // allocated with the table
};

// The name a caller's area holds: the bytes up to the first space, at most 30.
std::string_view lock_name(const char* area);

// The ELF symbol hash with the bytes taken as signed, modulo 211.
uint32_t lockNameHash(std::string_view name);

// The table of the process, made on first use (memory shortage ends the run
// unit through the memory service).
NamedLockTable* named_lock_table(PCB* pcb);

NamedLockEntry* find_lock_entry(const NamedLockTable* table, std::string_view name);

// A new entry at the head of the name's bucket, holding the mutex.
NamedLockEntry* add_lock_entry(PCB* pcb, NamedLockTable* table, std::string_view name, platform::os::Mutex* mutex);

// Closes every mutex and frees every block and the table.
void close_named_lock_table(PCB* pcb);

}  // namespace extfunctions
