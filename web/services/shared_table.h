// WBSUB_SHARED_TABLE: the process-wide table keyed by a 32-bit number that
// holds the sessions of the server forms. A key's chain is key modulo the
// number of chains; each chain has its own re-entrant mutex (named
// "COBOL-<table>-<nnnnnn>"; the name carries the table's, which carries the
// process id, so they are locks of this process), taken by every operation
// and released before it returns, except find-and-hold, which hands the
// chain's lock to its caller until release. Entries come from a heap safe
// for concurrent use, since different chains are locked separately.
#pragma once

#include <cstdint>
#include <mutex>

namespace platform::os {
class Heap;
}

struct WBSUB_SHARED_ENTRY {
  uint32_t key;
  void* value;
  WBSUB_SHARED_ENTRY* next;
};

struct WBSUB_SHARED_TABLE {
  char name[64];
  uint32_t chain_count;
  WBSUB_SHARED_ENTRY** chains;
  std::recursive_mutex* mutexes;
  platform::os::Heap* heap;
};

namespace websub {

// Null when the name has 64 characters or more, the count is 0, or memory
// runs out (nothing is left behind).
WBSUB_SHARED_TABLE* shared_table_create(const char* name, uint32_t chains);
int32_t shared_table_destroy(WBSUB_SHARED_TABLE* table);
// 0 added at the end of the chain, 1 the key exists (nothing changed), -1 no memory.
int32_t shared_table_insert(WBSUB_SHARED_TABLE* table, uint32_t key, void* value);
// 0, or 2 when the key is absent.
int32_t shared_table_set(WBSUB_SHARED_TABLE* table, uint32_t key, void* value);
// 1 present, 2 absent.
int32_t shared_table_lookup(WBSUB_SHARED_TABLE* table, uint32_t key);
// The value, or null when absent.
void* shared_table_get(WBSUB_SHARED_TABLE* table, uint32_t key);
// The removed entry's value, or null when absent.
void* shared_table_remove(WBSUB_SHARED_TABLE* table, uint32_t key);
// 0 present, with the chain's lock held by the caller; 2 absent (released).
int32_t shared_table_find_and_hold(WBSUB_SHARED_TABLE* table, uint32_t key);
void shared_table_release(WBSUB_SHARED_TABLE* table, uint32_t key);

// The chain of a key.
inline uint32_t shared_table_chain(const WBSUB_SHARED_TABLE* table, uint32_t key) { return key % table->chain_count; }

}  // namespace websub
