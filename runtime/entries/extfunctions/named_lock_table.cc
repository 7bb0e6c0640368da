#include "runtime/entries/extfunctions/named_lock_table.h"

#include <cstring>

namespace extfunctions {
namespace {

// Entries keep their pointers aligned, so sizes are rounded to 8 bytes.
constexpr uint32_t kEntryHeader = offsetof(NamedLockEntry, name);
constexpr uint32_t kSmallestRemainder = (kEntryHeader + 7) & ~7u;

void* allocate(PCB* pcb, size_t size) {
  void* where = nullptr;
  // Without the answer-on-failure bit: a shortage ends the run unit.
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL, &where, static_cast<uint32_t>(size));
  return where;
}

void release(PCB* pcb, void* block) { pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0); }

void add_free_block(NamedLockTable* table, LockStorageBlock* block) {
  auto* chunk = reinterpret_cast<LockChunk*>(block->area);
  chunk->size = kStorageBlockBytes;
  chunk->in_use = 0;
  chunk->next_free = table->free_chunks;
  table->free_chunks = chunk;
}

LockChunk* take_chunk(NamedLockTable* table, uint32_t size) {
  for (LockChunk** link = &table->free_chunks; *link != nullptr; link = &(*link)->next_free) {
    LockChunk* chunk = *link;
    if (chunk->size < size) continue;
    if (chunk->size - size >= kSmallestRemainder) {
      // The chunk stays in the free list, shorter; its last bytes go out.
      chunk->size = static_cast<uint16_t>(chunk->size - size);
      auto* carved = reinterpret_cast<LockChunk*>(reinterpret_cast<uint8_t*>(chunk) + chunk->size);
      std::memset(carved, 0, size);
      carved->size = static_cast<uint16_t>(size);
      return carved;
    }
    *link = chunk->next_free;
    chunk->next_free = nullptr;
    return chunk;
  }
  return nullptr;
}

NamedLockEntry* carveLockEntry(PCB* pcb, NamedLockTable* table, uint32_t size) {
  LockChunk* chunk = take_chunk(table, size);
  if (chunk == nullptr) {
    auto* block = static_cast<LockStorageBlock*>(allocate(pcb, sizeof(LockStorageBlock)));
    block->next = table->blocks;
    table->blocks = block;
    add_free_block(table, block);
    chunk = take_chunk(table, size);
  }
  return reinterpret_cast<NamedLockEntry*>(chunk);
}

// Closes a lock's mutex at runtime end. A mutex the calling thread holds is
// released first, however often it was taken. One that another thread still
// holds is left allocated: the system links a held robust mutex into its
// owner's list, and freeing it under that thread would corrupt the list.
void close_lock_mutex(platform::os::Mutex* mutex) {
  platform::os::WaitResult taken = mutex->wait(0);
  if (taken == platform::os::WaitResult::kTimedOut || taken == platform::os::WaitResult::kFailed) return;
  while (mutex->release()) {
  }
  delete mutex;
}

}  // namespace

std::string_view lock_name(const char* area) {
  size_t length = 0;
  while (length < kLockNameMaximum && area[length] != ' ') ++length;
  return {area, length};
}

uint32_t lockNameHash(std::string_view name) {
  uint32_t h = 0;
  for (char c : name) {
    h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    uint32_t g = h & 0xF0000000u;
    if (g != 0) {
      h ^= g >> 24;
      h ^= g;
    }
  }
  return h % kLockBuckets;
}

NamedLockTable* named_lock_table(PCB* pcb) {
  if (pcb->named_data_locks == nullptr) {
    auto* table = static_cast<NamedLockTable*>(allocate(pcb, sizeof(NamedLockTable)));
    add_free_block(table, &table->first);
    pcb->named_data_locks = table;
  }
  return static_cast<NamedLockTable*>(pcb->named_data_locks);
}

NamedLockEntry* find_lock_entry(const NamedLockTable* table, std::string_view name) {
  for (NamedLockEntry* entry = table->buckets[lockNameHash(name)]; entry != nullptr; entry = entry->next) {
    if (entry->name_length == name.size() && std::memcmp(entry->name, name.data(), name.size()) == 0) return entry;
  }
  return nullptr;
}

NamedLockEntry* add_lock_entry(PCB* pcb, NamedLockTable* table, std::string_view name, platform::os::Mutex* mutex) {
  uint32_t size = (kEntryHeader + static_cast<uint32_t>(name.size()) + 7) & ~7u;
  NamedLockEntry* entry = carveLockEntry(pcb, table, size);
  uint32_t bucket = lockNameHash(name);
  NamedLockEntry*& head = table->buckets[bucket];
  if (head != nullptr) head->back = entry;
  entry->next = head;
  entry->back = &head;
  entry->chunk.in_use = 1;
  entry->bucket = bucket;
  entry->mutex = mutex;
  entry->name_length = static_cast<uint16_t>(name.size());
  std::memcpy(entry->name, name.data(), name.size());
  head = entry;
  return entry;
}

void close_named_lock_table(PCB* pcb) {
  auto* table = static_cast<NamedLockTable*>(pcb->named_data_locks);
  if (table == nullptr) return;
  for (NamedLockEntry* head : table->buckets) {
    for (NamedLockEntry* entry = head; entry != nullptr; entry = entry->next) close_lock_mutex(entry->mutex);
  }
  for (LockStorageBlock* block = table->blocks; block != nullptr;) {
    LockStorageBlock* next = block->next;
    release(pcb, block);
    block = next;
  }
  release(pcb, table);
  pcb->named_data_locks = nullptr;
}

}  // namespace extfunctions
