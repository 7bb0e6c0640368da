// Deleting objects whose count reached 0. Each run unit queues them; a
// deletion pass finalizes every queued object before the references it holds
// are released, so that objects freed by those releases join the same pass
// and a chain of objects is deleted one after the other, never by recursion.
// The storage of all of them is returned at the end of the pass.

#include <cstring>
#include <vector>

#include "files/drivers/file_work_area.h"
#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

constexpr uint32_t kNodeBytes = 4096;
constexpr uint8_t kReferencesReleased = 0x80;
constexpr uint8_t kQueueBusy = 0x80;

struct DeletionNode {
  DeletionNode* next;
  DeletionNode* previous;
  uint32_t capacity;
  uint32_t free;
  uint32_t used;
  DeletionEntry entries[1];             // `capacity` of them
};

// Hung off RCB.object_table; its first node lies inside the same block.
struct DeletionQueue {
  uint8_t flags;                        // kQueueBusy: references of a list are being released
  DeletionNode* filling;                // the node being filled
  DeletionEntry* last;                  // last inserted, or the entry being finalized
  DeletionNode first_node;
};

constexpr uint32_t capacity_after(size_t head) {
  return static_cast<uint32_t>((kNodeBytes - head - offsetof(DeletionNode, entries)) / sizeof(DeletionEntry));
}

DeletionQueue* queue_of(RCB* rcb) {
  if (rcb->object_table == nullptr) {
    void* block = nullptr;
    if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, kNodeBytes) != 0 || block == nullptr) {
      out_of_memory(rcb->pcb);
    }
    auto* queue = static_cast<DeletionQueue*>(block);
    queue->filling = &queue->first_node;
    queue->first_node.capacity = queue->first_node.free = capacity_after(offsetof(DeletionQueue, first_node));
    rcb->object_table = queue;
  }
  return static_cast<DeletionQueue*>(rcb->object_table);
}

DeletionEntry* take_entry(RCB* rcb, DeletionQueue* queue) {
  DeletionNode* node = queue->filling;
  if (node->free == 0) {
    if (node->next == nullptr) {
      void* block = nullptr;
      if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, kNodeBytes) != 0 || block == nullptr) {
        out_of_memory(rcb->pcb);
      }
      auto* added = static_cast<DeletionNode*>(block);
      added->capacity = added->free = capacity_after(0);
      added->previous = node;
      node->next = added;
    }
    node = queue->filling = node->next;
  }
  --node->free;
  return &node->entries[node->used++];
}

void enqueue(RCB* rcb, OBJECT_HEADER* header) {
  PCB* pcb = rcb->pcb;
  // An object on which a method runs cannot be deleted under it.
  if (header->usage != 0) abnormal_end(pcb, 0, 9999);
  DeletionQueue* queue = queue_of(rcb);
  DeletionEntry* entry = take_entry(rcb, queue);
  *entry = DeletionEntry{nullptr, header, 0, 0};
  if (queue->last != nullptr) {
    entry->next = queue->last->next;
    queue->last->next = entry;
  }
  queue->last = entry;
}

bool queue_empty(const DeletionQueue* queue) { return queue->first_node.used == 0; }

// Runs the object's _FINALIZE method (instances of newer classes only),
// closes its files and SQL resources and calls its class's release routine.
void finalize(RCB* rcb, OBJECT_HEADER* header) {
  OBJECT_DATA_AREA* data = header->data;
  if (data == nullptr) return;
  PCB* pcb = rcb->pcb;
  CLASS_BLOCK* block = data->block;
  if ((block->flags & CLASS_BLOCK_INSTANCE) && block->format_level > CLASS_NEWER_FORMAT &&
      pcb->vector.QTR2BIND != nullptr) {
    static const char kFinalize[] = "_FINALIZE";
    BIND_REQUEST bind{};
    bind.by_name = 0x80;
    bind.name = kFinalize;
    bind.name_length = sizeof kFinalize - 1;
    bind.header = header;
    if (pcb->vector.QTR2BIND(as_word(rcb), 8, as_word(&bind), 0, 0, 0, 0, 0) == 0 && bind.code != nullptr) {
      header->count += 1;
      PROGRAM_CONTROL_AREA area{};
      area.pcb = pcb;
      METHOD_INVOCATION_BLOCK invocation{METHOD_CALL_BY_RUNTIME, {}, header, bind.class_index, 0, nullptr};
      pcb->vector.QTR0CFNL(as_word(&area), as_word(bind.code), as_word(&invocation), 0, 0, 0, 0, 0);
      header->count -= 1;
    }
  }
  pcb->vector.QTR1ORTB(as_word(rcb), 2, as_word(data), 0, 0, 0, 0, 0);
  if (block->release != nullptr) {
    void* pair[2] = {header, data};
    block->release(pair);
  }
}

void release_held_references(RCB* rcb, DeletionEntry* entry) {
  if (entry->header->data != nullptr) {
    rcb->pcb->vector.QTR1ORTB(as_word(rcb), 1, as_word(entry->header->data), 0, 0, 0, 0, 0);
  }
  entry->flags |= kReferencesReleased;
}

void empty_queue(RCB* rcb, DeletionQueue* queue) {
  for (DeletionNode* node = queue->first_node.next; node != nullptr;) {
    DeletionNode* next = node->next;
    void* block = node;
    rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
    node = next;
  }
  queue->first_node.next = nullptr;
  queue->first_node.free = queue->first_node.capacity;
  queue->first_node.used = 0;
  queue->filling = &queue->first_node;
  queue->last = nullptr;
}

void deletion_pass(RCB* rcb) {
  DeletionQueue* queue = queue_of(rcb);
  if (queue_empty(queue) || (queue->flags & kQueueBusy) || (rcb->flags & RCB_DELETION_PASS)) return;
  rcb->flags |= RCB_DELETION_PASS;
  DeletionEntry* first = &queue->first_node.entries[0];
  DeletionEntry* finalize_at = first;
  DeletionEntry* release_at = first;
  while (release_at != nullptr) {
    DeletionEntry* last_finalized = nullptr;
    for (DeletionEntry* entry = finalize_at; entry != nullptr; entry = entry->next) {
      queue->last = entry;
      finalize(rcb, entry->header);
      last_finalized = entry;
    }
    release_held_references(rcb, release_at);
    release_at = release_at->next;
    if (last_finalized != nullptr) finalize_at = last_finalized->next;
  }
  rcb->flags &= static_cast<uint8_t>(~RCB_DELETION_PASS);
  rcb->pcb->vector.QTR1MOBJ(as_word(rcb), 32, 0, 0, 0, 0, 0, 0);
  empty_queue(rcb, queue);
}

// A release list handed over by the global work areas: the work area
// ("HGCB") of a program whose objects are finalized; its list of object
// references lies in the program's CCB part.
const REFERENCE_RELEASE_LIST* release_list_of(intptr_t argument) {
  const auto* work_area = reinterpret_cast<const HGCB*>(argument);
  if (std::memcmp(work_area->eye_catcher, "HGCB", 4) != 0) {
    return reinterpret_cast<const REFERENCE_RELEASE_LIST*>(argument);
  }
  return static_cast<const REFERENCE_RELEASE_LIST*>(work_area->control_area.ccb_part);
}

// A list of a 32-bit count and its items, the items at `items_at`.
template <typename Item>
std::vector<uint64_t> counted_list(size_t items_at, const std::vector<Item>& items) {
  std::vector<uint64_t> block((items_at + items.size() * sizeof(Item) + 7) / 8);
  auto count = static_cast<uint32_t>(items.size());
  std::memcpy(block.data(), &count, sizeof count);
  std::memcpy(reinterpret_cast<char*>(block.data()) + items_at, items.data(), items.size() * sizeof(Item));
  return block;
}

}  // namespace

DeletionEntry* first_queued(RCB* rcb) {
  auto* queue = static_cast<DeletionQueue*>(rcb->object_table);
  if (queue == nullptr || queue_empty(queue)) return nullptr;
  return &queue->first_node.entries[0];
}

}  // namespace runcore

intptr_t QTR1DOBJ(intptr_t first, intptr_t code, intptr_t argument, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  RCB* rcb = code == 8 ? reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->rcb : reinterpret_cast<RCB*>(first);
  if (code == 4) {
    if (rcb->object_table != nullptr) {
      empty_queue(rcb, static_cast<DeletionQueue*>(rcb->object_table));
      rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &rcb->object_table, 0);
      rcb->object_table = nullptr;
    }
    return 0;
  }
  DeletionQueue* queue = queue_of(rcb);
  if (code == 12) {
    enqueue(rcb, reinterpret_cast<OBJECT_REFERENCE*>(argument)->header);
  } else {
    const REFERENCE_RELEASE_LIST* list = release_list_of(argument);
    if (list != nullptr) {
      queue->flags |= kQueueBusy;
      release_references(rcb, list);
      queue->flags &= static_cast<uint8_t>(~kQueueBusy);
    }
  }
  deletion_pass(rcb);
  return 0;
}

intptr_t QTR1ORTB(intptr_t rcb_word, intptr_t mode, intptr_t data_area, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  auto* rcb = reinterpret_cast<RCB*>(rcb_word);
  auto* data = reinterpret_cast<OBJECT_DATA_AREA*>(data_area);
  PCB* pcb = rcb->pcb;
  std::vector<FILE_TABLE_PAIR> files;
  std::vector<const void*> sql;  // pairs: part, table
  std::vector<REFERENCE_RELEASE_GROUP> groups;
  CLASS_LIST_ENTRY* entry = data->class_list;
  for (uint32_t i = 0; i < data->block->class_count; ++i, entry = next_entry(entry)) {
    if (entry->first != -1 || entry->part_offset == 0) continue;
    CLASS_BLOCK* own = entry->block;
    char* part = reinterpret_cast<char*>(data) + entry->part_offset;
    if (mode != 1) {
      if (own->file_table_offset != 0) {
        files.push_back({part, reinterpret_cast<const PROGRAM_FILE_TABLE*>(own->ccb + own->file_table_offset)});
      }
      if (own->sql_table_offset != 0) {
        sql.push_back(part);
        sql.push_back(own->ccb + own->sql_table_offset);
      }
    }
    if (mode != 2 && own->reference_count != 0) {
      groups.push_back({part, own->reference_count,
                        reinterpret_cast<const uint32_t*>(own->ccb + own->reference_offsets_offset), 1});
    }
  }
  if (!files.empty()) {
    auto list = counted_list(offsetof(FILE_TABLE_LIST, pairs), files);
    pcb->vector.QTR5FCLO(as_word(rcb), 0, as_word(list.data()), 0, 0, 0, 0, 0);
  }
  if (!sql.empty()) {
    // The SQL list: the object's header, the count, then the pairs.
    std::vector<const void*> list{data->header, reinterpret_cast<const void*>(sql.size() / 2)};
    list.insert(list.end(), sql.begin(), sql.end());
    call_slot(pcb->vector.QTR9SQLI, as_word(rcb), 16, as_word(list.data()));
  }
  if (!groups.empty()) {
    auto list = counted_list(offsetof(REFERENCE_RELEASE_LIST, groups), groups);
    pcb->vector.QTR1DOBJ(as_word(rcb), 16, as_word(list.data()), 0, 0, 0, 0, 0);
  }
  return 0;
}

intptr_t QTR0CFNL(intptr_t control_area, intptr_t entry, intptr_t argument, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  // The control area stays in this frame, as a program frame keeps its own.
  volatile intptr_t kept_control_area = control_area;
  (void)kept_control_area;
  return reinterpret_cast<MethodEntry>(entry)(reinterpret_cast<METHOD_INVOCATION_BLOCK*>(argument), 0);
}
