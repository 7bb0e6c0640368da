/*
 * Gives the core its static description of the class and manages the memory that tables are made
 * of. The first request for the factory block fills in both blocks, once. Arrays obtained through
 * process_memory() belong to the table once an instance holds them, and the finalizer then gives
 * them back through free_process_memory().
 */
#include "runtime/entries/classlibgate/bind_table_class.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace classlibgate {
namespace {

// The class's names: its own, counted.
constexpr uint8_t kClassNames[] = {14, '*', 'C', 'O', 'B', '-', 'B', 'I', 'N', 'D', 'T', 'A', 'B', 'L', 'E'};
static_assert(sizeof kClassNames == 1 + sizeof kBindTableClass - 1, "the counted class name");

// Both information blocks, each followed by its one-entry class list.
struct ClassBlocks {
  // The list offsets and twin distances are computed from this layout, so the blocks and their
  // lists must stay together in one object.
  CLASS_BLOCK factory;
  CLASS_LIST_ENTRY factory_list;
  CLASS_BLOCK instance;
  CLASS_LIST_ENTRY instance_list;
};
ClassBlocks blocks;

CLASS_BLOCK* own_factory_block() { return &blocks.factory; }

// Runs when the core deletes an object of the class: an instance's table
// gives back its identifier copies and its two arrays.
void bindTableFinalizer(void* const* pair) {
  auto* data = static_cast<OBJECT_DATA_AREA*>(pair[1]);
  if (data == nullptr || (data->block->flags & CLASS_BLOCK_INSTANCE) == 0) return;
  auto* table = reinterpret_cast<BindTable*>(reinterpret_cast<char*>(data) + OBJECT_DATA_HEAD);
  // A null array means there is no table to give back; the nulls stored at the end make a repeated
  // run stop here.
  if (table->forms == nullptr || table->entries == nullptr) return;
  PCB* pcb = QTR1PCBD();
  // The identifier copies go first, because their addresses are held in the entries array that is
  // freed below.
  for (uint32_t i = 0; i < table->count && i < table->capacity; ++i) {
    if ((table->forms[i].verb & BIND_FORM_BIND) && table->entries[i].identifier_copy != nullptr) {
      free_process_memory(pcb, table->entries[i].identifier_copy);
    }
  }
  free_process_memory(pcb, table->forms);
  free_process_memory(pcb, table->entries);
  table->forms = nullptr;
  table->entries = nullptr;
}

void describe(CLASS_BLOCK* block, CLASS_LIST_ENTRY* list, bool instance) {
  std::memcpy(block->eye_catcher, instance ? "\0IAI" : "\0FAI", 4);
  block->flags = instance ? CLASS_BLOCK_INSTANCE : 0;
  block->ccb = kClassNames;
  block->class_name_offset = 0;
  block->part_size = instance ? sizeof(BindTable) : 0;
  block->release = bindTableFinalizer;
  block->class_count = 1;
  block->class_list_offset = static_cast<uint32_t>(reinterpret_cast<char*>(list) - reinterpret_cast<char*>(block));
  list->first = -1;
  list->factory_entry = instance ? nullptr : own_factory_block;
  list->name_offset = 0;
}

void set_links() {
  describe(&blocks.factory, &blocks.factory_list, false);
  describe(&blocks.instance, &blocks.instance_list, true);
  blocks.factory.twin_distance = static_cast<intptr_t>(offsetof(ClassBlocks, instance));
  blocks.instance.twin_distance = -static_cast<intptr_t>(offsetof(ClassBlocks, instance));
}

}  // namespace

CLASS_BLOCK* bind_table_factory_block() {
  static std::once_flag linked;
  std::call_once(linked, set_links);
  return &blocks.factory;
}

BindTable* table_of(OBJECT_HEADER* object) {
  if (object == nullptr || object->data == nullptr) return nullptr;
  return reinterpret_cast<BindTable*>(reinterpret_cast<char*>(object->data) + OBJECT_DATA_HEAD);
}

void* process_memory(PCB* pcb, uint64_t size) {
  // Callers multiply in 64 bits, so a size beyond the 32-bit length of QTR1MEMO is refused here
  // instead of being cut short by the cast.
  if (size == 0 || size > UINT32_MAX - 64) return nullptr;
  void* block = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION, &block,
                       static_cast<uint32_t>(size));
  return block;
}

void free_process_memory(PCB* pcb, void* block) {
  // QTR1MEMO gets the address of this local copy, so the caller's own pointer keeps its old value.
  if (block != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
}

}  // namespace classlibgate
