#include "web/services/shared_table.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/os/memory/heap.h"
#include "web/services/private_heaps.h"

namespace websub {
namespace {

constexpr size_t kNameLimit = 64;

struct ChainLock {
  ChainLock(WBSUB_SHARED_TABLE* table, uint32_t key) : mutex(table->mutexes[shared_table_chain(table, key)]) {
    mutex.lock();
  }
  ~ChainLock() { mutex.unlock(); }
  std::recursive_mutex& mutex;
};

WBSUB_SHARED_ENTRY** link_of(WBSUB_SHARED_TABLE* table, uint32_t key) {
  WBSUB_SHARED_ENTRY** link = &table->chains[shared_table_chain(table, key)];
  while (*link && (*link)->key != key) link = &(*link)->next;
  return link;
}

}  // namespace

WBSUB_SHARED_TABLE* shared_table_create(const char* name, uint32_t chains) {
  if (name == nullptr || std::strlen(name) >= kNameLimit || chains == 0) return nullptr;
  platform::os::Heap* heap = platform::os::Heap::create(8192, true);
  if (heap == nullptr) return nullptr;
  auto* table = static_cast<WBSUB_SHARED_TABLE*>(heap->allocate(sizeof(WBSUB_SHARED_TABLE), true));
  void* heads = table ? heap->allocate(sizeof(WBSUB_SHARED_ENTRY*) * chains, true) : nullptr;
  void* locks = heads ? heap->allocate(sizeof(std::recursive_mutex) * chains, false) : nullptr;
  if (locks == nullptr) {
    platform::os::Heap::destroy(heap);
    return nullptr;
  }
  std::snprintf(table->name, sizeof table->name, "%s", name);
  table->chain_count = chains;
  table->chains = static_cast<WBSUB_SHARED_ENTRY**>(heads);
  table->mutexes = static_cast<std::recursive_mutex*>(locks);
  for (uint32_t i = 0; i < chains; ++i) new (&table->mutexes[i]) std::recursive_mutex();
  table->heap = heap;
  return table;
}

int32_t shared_table_destroy(WBSUB_SHARED_TABLE* table) {
  if (table == nullptr) return -1;
  for (uint32_t i = 0; i < table->chain_count; ++i) table->mutexes[i].~recursive_mutex();
  platform::os::Heap::destroy(table->heap);
  return 0;
}

int32_t shared_table_insert(WBSUB_SHARED_TABLE* table, uint32_t key, void* value) {
  ChainLock lock(table, key);
  WBSUB_SHARED_ENTRY** link = link_of(table, key);
  if (*link) return 1;
  auto* entry = static_cast<WBSUB_SHARED_ENTRY*>(table->heap->allocate(sizeof(WBSUB_SHARED_ENTRY), true));
  if (entry == nullptr) return -1;
  entry->key = key;
  entry->value = value;
  *link = entry;
  return 0;
}

int32_t shared_table_set(WBSUB_SHARED_TABLE* table, uint32_t key, void* value) {
  ChainLock lock(table, key);
  WBSUB_SHARED_ENTRY* entry = *link_of(table, key);
  if (entry == nullptr) return 2;
  entry->value = value;
  return 0;
}

int32_t shared_table_lookup(WBSUB_SHARED_TABLE* table, uint32_t key) {
  ChainLock lock(table, key);
  return *link_of(table, key) ? 1 : 2;
}

void* shared_table_get(WBSUB_SHARED_TABLE* table, uint32_t key) {
  ChainLock lock(table, key);
  WBSUB_SHARED_ENTRY* entry = *link_of(table, key);
  return entry ? entry->value : nullptr;
}

void* shared_table_remove(WBSUB_SHARED_TABLE* table, uint32_t key) {
  ChainLock lock(table, key);
  WBSUB_SHARED_ENTRY** link = link_of(table, key);
  WBSUB_SHARED_ENTRY* entry = *link;
  if (entry == nullptr) return nullptr;
  *link = entry->next;
  void* value = entry->value;
  free_library_block(table->heap, entry);
  return value;
}

int32_t shared_table_find_and_hold(WBSUB_SHARED_TABLE* table, uint32_t key) {
  std::recursive_mutex& mutex = table->mutexes[shared_table_chain(table, key)];
  mutex.lock();
  if (*link_of(table, key)) return 0;
  mutex.unlock();
  return 2;
}

void shared_table_release(WBSUB_SHARED_TABLE* table, uint32_t key) {
  table->mutexes[shared_table_chain(table, key)].unlock();
}

}  // namespace websub
