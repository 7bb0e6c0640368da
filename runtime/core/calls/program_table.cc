// The program table's nodes: one block of the owner's heap each (the heap
// carves and reuses blocks itself), kept in their bucket's chain and in the
// ring of the library they share.

#include "runtime/core/calls/program_table.h"

#include <cstring>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/programs/entry_name_hash.h"

namespace runcore {

void* CallTableOwner::allocate(uint32_t size) const {
  void* block = nullptr;
  int32_t result = rcb != nullptr ? pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, size)
                                  : pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, size);
  if (result != 0 || block == nullptr) out_of_memory(pcb);
  return block;
}

void CallTableOwner::free(void* block) const {
  if (block == nullptr) return;
  if (rcb != nullptr) pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
  else pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
}

uint32_t program_bucket(std::string_view name) { return elf_hash_signed(name) % kEntryNameBuckets; }

LOADED_PROGRAM_NODE* find_program(LOADED_PROGRAM_TABLE* table, std::string_view name) {
  for (LOADED_PROGRAM_NODE* node = table->buckets[program_bucket(name)]; node != nullptr; node = node->chain) {
    if (node->name_text() == name) return node;
  }
  return nullptr;
}

LOADED_PROGRAM_NODE* find_library_node(LOADED_PROGRAM_TABLE* table, std::string_view key) {
  for (LOADED_PROGRAM_NODE* node = table->buckets[program_bucket(key)]; node != nullptr; node = node->chain) {
    if (node->holds_library() && node->name_text() == key) return node;
  }
  return nullptr;
}

LOADED_PROGRAM_NODE* add_program(const CallTableOwner& owner, LOADED_PROGRAM_TABLE* table, std::string_view name,
                                 uint8_t flags, void* library, void* entry, LOADED_PROGRAM_NODE* ring_with) {
  auto* node = static_cast<LOADED_PROGRAM_NODE*>(owner.allocate(sizeof(LOADED_PROGRAM_NODE)));
  node->size = static_cast<uint16_t>(offsetof(LOADED_PROGRAM_NODE, name) + ((name.size() + 3) & ~size_t{3}));
  node->name_length = static_cast<uint8_t>(name.size());
  node->flags = flags;
  node->entry = entry;
  node->library = library;
  std::memcpy(node->name, name.data(), name.size());
  if (ring_with != nullptr) {
    node->ring = ring_with->ring;
    ring_with->ring = node;
  } else {
    node->ring = node;
  }
  LOADED_PROGRAM_NODE*& head = table->buckets[program_bucket(name)];
  node->chain = head;
  head = node;
  return node;
}

LOADED_PROGRAM_NODE* ring_library_node(LOADED_PROGRAM_NODE* node) {
  LOADED_PROGRAM_NODE* walk = node;
  do {
    if (walk->holds_library()) return walk;
    walk = walk->ring;
  } while (walk != node);
  return node;
}

namespace {

void unlink_from_bucket(LOADED_PROGRAM_TABLE* table, LOADED_PROGRAM_NODE* node) {
  for (LOADED_PROGRAM_NODE** link = &table->buckets[program_bucket(node->name_text())]; *link != nullptr;
       link = &(*link)->chain) {
    if (*link == node) {
      *link = node->chain;
      return;
    }
  }
}

}  // namespace

void remove_program(const CallTableOwner& owner, LOADED_PROGRAM_TABLE* table, LOADED_PROGRAM_NODE* node) {
  auto release = [&](LOADED_PROGRAM_NODE* gone) {
    unlink_from_bucket(table, gone);
    owner.free(gone);
    ++table->released_count;
  };
  if (node->ring == node) {
    if (node->library != nullptr) platform::os::free_library(node->library);
    release(node);
    return;
  }
  if (node->holds_library()) {
    node->entry = nullptr;
    return;
  }
  LOADED_PROGRAM_NODE* before = node;
  while (before->ring != node) before = before->ring;
  before->ring = node->ring;
  LOADED_PROGRAM_NODE* library_node = ring_library_node(before);
  release(node);
  // The library's last user is gone: a library node alone, not called itself.
  if (library_node->ring == library_node && library_node->holds_library() && library_node->entry == nullptr) {
    remove_program(owner, table, library_node);
  }
}

void release_program_table(const CallTableOwner& owner, LOADED_PROGRAM_TABLE* table) {
  if (table == nullptr) return;
  for (LOADED_PROGRAM_NODE*& head : table->buckets) {
    for (LOADED_PROGRAM_NODE* node = head; node != nullptr;) {
      LOADED_PROGRAM_NODE* next = node->chain;
      if (node->holds_library() && node->library != nullptr) platform::os::free_library(node->library);
      owner.free(node);
      node = next;
    }
    head = nullptr;
  }
  if (table->notify_library != nullptr) platform::os::free_library(table->notify_library);
  if (table->entry_name_library != nullptr) platform::os::free_library(table->entry_name_library);
  owner.free(table);
}

}  // namespace runcore
