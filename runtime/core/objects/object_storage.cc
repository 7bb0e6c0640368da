// The storage of objects: headers in blocks of 166, the data of a class's
// objects in instance blocks of that class, and a hashed table of the
// classes by name. Everything comes from the process memory and belongs to
// the process; the root hangs off the PCB.

#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "runtime/core/objects/instance_block_counts.h"
#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

constexpr uint32_t kAllocation = 0x8000E000u;
constexpr uint32_t kHeadersPerBlock = 166;
constexpr uint32_t kBuckets = 211;
constexpr uint32_t kInstanceThreshold = 4096;
constexpr uint32_t kCountedRecordHead = 12;  // the record head the counting rules measure
constexpr size_t kClassFileCharacters = 511;

constexpr uint8_t kRecordInUse = 0x80;
constexpr uint8_t kRecordFactory = 0x40;
constexpr uint8_t kClassInUse = 0x80;
constexpr uint8_t kSecondFactoryAsked = 0x40;

enum : int32_t {
  kFactoryStorage = 0,
  kReleaseAll = 4,
  kInstanceStorage = 8,
  kRemoveClass = 12,
  kDeleteObject = 16,
  kDeleteObjectInRunUnit = 20,
  kCheckAddress = 24,
  kRemoveClassQuietly = 28,
  kFreeQueued = 32,
};

struct ClassEntry;
struct InstanceBlock;

// The head of every block: its place in its owner's list and in the owner's
// list of blocks with room, its free chain and its slot counts.
struct BlockHead {
  char eye_catcher[4];
  BlockHead* previous;
  BlockHead* next;
  BlockHead* previous_with_room;
  BlockHead* next_with_room;
  // Chain of slots given back, threaded through the slots themselves: headers link through their
  // lock field, instance records through their link field.
  void* first_free;
  uint16_t slots;
  // Equals the slots from never_used on plus the length of the free chain. With 166 slots, 10
  // handed out and 3 of those returned, never_used is 10 and free_slots is 156 + 3 = 159.
  uint16_t free_slots;
  uint16_t never_used;                  // slots not handed out yet start here
  uint32_t size;
};

// The two lists an owner keeps of its blocks.
struct BlockLists {
  BlockHead* first = nullptr;
  BlockHead* first_with_room = nullptr;
};

void link_block(BlockLists& lists, BlockHead* block) {
  block->previous = nullptr;
  block->next = lists.first;
  if (lists.first) lists.first->previous = block;
  lists.first = block;
}
void unlink_block(BlockLists& lists, BlockHead* block) {
  if (block->previous) block->previous->next = block->next;
  else lists.first = block->next;
  if (block->next) block->next->previous = block->previous;
}
// The first block of the list has no previous_with_room, so the owner's pointer identifies it. The
// test holds only while leave_room clears both links of a block it takes out.
bool has_room_link(const BlockLists& lists, const BlockHead* block) {
  return lists.first_with_room == block || block->previous_with_room != nullptr;
}
void join_room(BlockLists& lists, BlockHead* block) {
  if (has_room_link(lists, block)) return;
  block->previous_with_room = nullptr;
  block->next_with_room = lists.first_with_room;
  if (lists.first_with_room) lists.first_with_room->previous_with_room = block;
  lists.first_with_room = block;
}
void leave_room(BlockLists& lists, BlockHead* block) {
  if (!has_room_link(lists, block)) return;
  if (block->previous_with_room) block->previous_with_room->next_with_room = block->next_with_room;
  else lists.first_with_room = block->next_with_room;
  if (block->next_with_room) block->next_with_room->previous_with_room = block->previous_with_room;
  block->previous_with_room = block->next_with_room = nullptr;
}

struct HeaderBlock {
  // Must stay the first member: a BlockHead taken from a list is cast straight back to its
  // HeaderBlock, and it is released by the same address.
  BlockHead head;
  OBJECT_HEADER headers[kHeadersPerBlock];
};

struct InstanceRecord {
  uint8_t flags;                        // kRecordInUse, kRecordFactory
  uint8_t reserved[7];
  void* link;                           // free: the next free record; in use: its block
  ClassEntry* owner;
  OBJECT_DATA_AREA data;                // the object's data follows
};

struct InstanceBlock {
  BlockHead head;
  uint32_t record_size;
  // the records follow
};

struct ClassEntry {
  ClassEntry* next_in_chain;
  uint8_t flags;                        // kClassInUse, kSecondFactoryAsked
  uint32_t name_length;                 // bytes
  char16_t* name;
  BlockLists blocks;                    // instance blocks with records of instances
  // Kept out of blocks, so instance requests do not find it there and free_record does not give it
  // back; release_class returns it separately.
  InstanceBlock* factory_block;
  uint32_t factory_record_size;
  uint32_t instance_record_size;
  uint16_t first_count;                 // instances in the first block, 0 until the first instance
  uint16_t later_count;
  // the name follows
};

struct StorageRoot {
  BlockLists header_blocks;
  ClassEntry* buckets[kBuckets];
  uint32_t threshold;
  uint16_t unuse_first;
  uint16_t unuse_later;
  char16_t class_file[kClassFileCharacters + 1];
};

// The failure code must be 0 on entry, since the last line judges by it. A null block despite
// result 0 is reported as -1. Callers leave never_used, first_free, the list heads and the buckets
// unset, so they depend on the memory arriving zeroed.
void* allocate(PCB* pcb, size_t size, int32_t* failure) {
  void* block = nullptr;
  int32_t result = pcb->vector.QTR1MEMO(pcb, kAllocation, &block, static_cast<uint32_t>(size));
  if (result != 0 || block == nullptr) *failure = result != 0 ? result : -1;
  return *failure == 0 ? block : nullptr;
}
void release(PCB* pcb, void* block) { pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0); }

StorageRoot* root_of(PCB* pcb) { return static_cast<StorageRoot*>(pcb->object_tables); }

size_t aligned(size_t size) { return (size + 7) & ~size_t{7}; }
// The data size counts from the start of the record's data area, OBJECT_DATA_AREA included. The
// sum is rounded up to a multiple of 8: 13 becomes 16, 16 stays 16.
size_t record_stride(uint32_t data_size) { return aligned(offsetof(InstanceRecord, data) + data_size); }

HeaderBlock* new_header_block(PCB* pcb, StorageRoot* root, int32_t* failure) {
  auto* block = static_cast<HeaderBlock*>(allocate(pcb, sizeof(HeaderBlock), failure));
  if (block == nullptr) return nullptr;
  std::memcpy(block->head.eye_catcher, "OCA ", 4);
  block->head.slots = block->head.free_slots = kHeadersPerBlock;
  block->head.size = sizeof(HeaderBlock);
  link_block(root->header_blocks, &block->head);
  join_room(root->header_blocks, &block->head);
  return block;
}

// Called with the object storage lock held. The root is published once it is complete, and
// object_tables is set before the process flag, because QTR1MOBJ first tests that flag without the
// lock. On failure nothing is published, so a later call tries again.
int32_t set_up(PCB* pcb) {
  int32_t failure = 0;
  auto* root = static_cast<StorageRoot*>(allocate(pcb, sizeof(StorageRoot), &failure));
  if (root == nullptr) return failure;
  if (new_header_block(pcb, root, &failure) == nullptr) {
    release(pcb, root);
    return failure;
  }
  root->threshold = kInstanceThreshold;
  auto unuse = read_option(pcb, "@ZEV_InstanceBlock", 32);
  if (unuse && *unuse == "UNUSE") root->unuse_first = root->unuse_later = 1;
  auto file = read_wide_option(pcb, u"@ZEV_ClassInfFile", static_cast<int32_t>(kClassFileCharacters * 2));
  if (file) {
    size_t length = std::min(file->size(), kClassFileCharacters);
    std::memcpy(root->class_file, file->data(), length * sizeof(char16_t));
  }
  pcb->object_tables = root;
  pcb->process_flags |= PCB_PROC_OBJECT_STORAGE;
  return 0;
}

// Hashes the first byte of each UTF-16 unit, so names that differ only in the second bytes share a
// bucket and are told apart by the full comparison in find_class. On a little-endian machine "AB"
// gives 0x41, then 0x410 + 0x42 = 0x452 = 1106, and 1106 % 211 is bucket 51.
uint32_t bucket_of(const char16_t* name, uint32_t bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(name);
  uint32_t h = 0;
  for (uint32_t i = 0; i < bytes; i += 2) {
    h = (h << 4) + data[i];
    uint32_t top = h & 0xF0000000u;
    // Folds the top four bits into bits 4 to 7 and clears them, so the next shift by four loses
    // nothing.
    if (top != 0) {
      h ^= top >> 24;
      h &= ~0xF0000000u;
    }
  }
  return h % kBuckets;
}

// Through link_out the caller gets the pointer that leads to the entry, either the bucket or the
// previous entry's next_in_chain, so remove_class can cut the entry out without a second walk. It
// is not written when the class is not found.
ClassEntry* find_class(StorageRoot* root, const char16_t* name, uint32_t bytes, ClassEntry*** link_out = nullptr) {
  ClassEntry** link = &root->buckets[bucket_of(name, bytes)];
  for (; *link != nullptr; link = &(*link)->next_in_chain) {
    ClassEntry* entry = *link;
    if (entry->name_length == bytes && std::memcmp(entry->name, name, bytes) == 0) {
      if (link_out) *link_out = link;
      return entry;
    }
  }
  return nullptr;
}

// The counts of a class's instance blocks: its key in the class information
// file, else the defaults.
InstanceBlockCounts counts_for(PCB* pcb, StorageRoot* root, const ClassEntry* entry, uint32_t data_size) {
  if (root->class_file[0] != u'\0') {
    // The name stored behind the entry has no terminator, so a copy supplies one for the lookup.
    std::u16string key(entry->name, entry->name_length / sizeof(char16_t));
    char16_t value[33] = {};
    int32_t units =
        pcb->vector.QTR1GPPW(pcb, u"InstanceBlock", key.c_str(), value, sizeof value - 2, root->class_file, 0);
    if (units > 0) {
      InstanceBlockCounts counts = parse_instance_block_value(std::u16string_view(value, static_cast<size_t>(units)));
      if (counts.first != 0) return counts;
    }
  }
  return default_instance_block_counts(root->unuse_first != 0, data_size + kCountedRecordHead, root->threshold);
}

InstanceBlock* new_instance_block(PCB* pcb, uint32_t data_size, uint32_t records, int32_t* failure) {
  size_t size = sizeof(InstanceBlock) + records * record_stride(data_size);
  auto* block = static_cast<InstanceBlock*>(allocate(pcb, size, failure));
  if (block == nullptr) return nullptr;
  std::memcpy(block->head.eye_catcher, "ISA ", 4);
  block->head.slots = block->head.free_slots = static_cast<uint16_t>(records);
  block->head.size = static_cast<uint32_t>(size);
  block->record_size = data_size;
  return block;
}

InstanceRecord* record_at(InstanceBlock* block, uint32_t index) {
  return reinterpret_cast<InstanceRecord*>(reinterpret_cast<char*>(block + 1) + index * record_stride(block->record_size));
}

// The block must have a free slot. Returned records are used before untouched ones, and a block
// whose last slot goes leaves the list of blocks with room. While the record is in use, link leads
// back to its block, which is how free_record finds it.
InstanceRecord* take_record(BlockLists& lists, InstanceBlock* block, ClassEntry* owner, bool factory) {
  InstanceRecord* record = static_cast<InstanceRecord*>(block->head.first_free);
  if (record != nullptr) block->head.first_free = record->link;
  else record = record_at(block, block->head.never_used++);
  if (--block->head.free_slots == 0) leave_room(lists, &block->head);
  record->flags = static_cast<uint8_t>(kRecordInUse | (factory ? kRecordFactory : 0));
  record->link = block;
  record->owner = owner;
  return record;
}

OBJECT_HEADER* take_header(PCB* pcb, StorageRoot* root, int32_t* failure) {
  BlockHead* head = root->header_blocks.first_with_room;
  if (head == nullptr) {
    HeaderBlock* added = new_header_block(pcb, root, failure);
    if (added == nullptr) return nullptr;
    head = &added->head;
  }
  auto* block = reinterpret_cast<HeaderBlock*>(head);
  auto* header = static_cast<OBJECT_HEADER*>(head->first_free);
  // The lock field is the chain link while the header is free, so it must be read before the
  // header is reset below.
  if (header != nullptr) head->first_free = header->lock;
  else header = &block->headers[head->never_used++];
  if (--head->free_slots == 0) leave_room(root->header_blocks, head);
  *header = OBJECT_HEADER{};
  header->block = block;
  return header;
}

// The changed eye-catcher and the cleared in-use flag make check_address reject the slot until it
// is handed out again. The header block itself is kept, even when wholly free, until release_all.
void release_header(PCB* pcb, StorageRoot* root, OBJECT_HEADER* header) {
  header->eye_catcher[0] = 'F';
  header->flags &= static_cast<uint8_t>(~OBJECT_IN_USE);
  header->usage = 0;
  // The lock has to be given back before its field is overwritten with the free chain link.
  if (header->flags & OBJECT_HAS_LOCK) {
    pcb->vector.QTR1DSYC(as_word(pcb), 1, as_word(&header->lock), 0, 0, 0, 0, 0);
    header->flags &= static_cast<uint8_t>(~OBJECT_HAS_LOCK);
  }
  auto* block = static_cast<HeaderBlock*>(header->block);
  header->lock = block->head.first_free;
  block->head.first_free = header;
  ++block->head.free_slots;
  join_room(root->header_blocks, &block->head);
}

InstanceRecord* record_of(OBJECT_DATA_AREA* data) {
  return reinterpret_cast<InstanceRecord*>(reinterpret_cast<char*>(data) - offsetof(InstanceRecord, data));
}

// Returns a record to its block; a wholly free block goes back to the
// memory service unless it is the only block of the class with room.
void free_record(PCB* pcb, InstanceRecord* record) {
  auto* block = static_cast<InstanceBlock*>(record->link);
  ClassEntry* owner = record->owner;
  record->flags = 0;
  record->owner = nullptr;
  std::memset(&record->data, 0, sizeof record->data);
  record->link = block->head.first_free;
  block->head.first_free = record;
  ++block->head.free_slots;
  // The factory block is not in the class's lists, so the list work below must not touch it; it
  // lives as long as the class entry.
  if (block == owner->factory_block) return;
  join_room(owner->blocks, &block->head);
  // After join_room the block is in the list, and it is the sole one there when it is first and
  // has no successor. Keeping that one spares a class that creates and deletes one object in turn
  // a new allocation each time.
  bool only_block_with_room = owner->blocks.first_with_room == &block->head && block->head.next_with_room == nullptr;
  if (block->head.free_slots == block->head.slots && !only_block_with_room) {
    leave_room(owner->blocks, &block->head);
    unlink_block(owner->blocks, &block->head);
    release(pcb, block);
  }
}

// A class comes into being with its factory request, which creates the entry and a block of one
// record. An instance request for an unknown class ends the run; a second factory request gets -2
// and a null header. The lock must be held.
int32_t object_storage(PCB* pcb, StorageRoot* root, bool factory, OBJECT_STORAGE_REQUEST* request) {
  int32_t failure = 0;
  ClassEntry** chain = nullptr;
  ClassEntry* entry = find_class(root, request->name, request->name_length);
  InstanceBlock* block = nullptr;
  if (entry != nullptr && factory) {
    entry->flags |= kSecondFactoryAsked;
    request->header = nullptr;
    return -2;
  }
  if (entry == nullptr) {
    if (!factory) abnormal_end(pcb, 0, 9999);
    size_t name_bytes = aligned(request->name_length);
    entry = static_cast<ClassEntry*>(allocate(pcb, sizeof(ClassEntry) + name_bytes, &failure));
    if (entry == nullptr) return failure;
    block = new_instance_block(pcb, request->data_size, 1, &failure);
    if (block == nullptr) {
      release(pcb, entry);
      return failure;
    }
    entry->flags = kClassInUse;
    entry->name_length = request->name_length;
    entry->name = reinterpret_cast<char16_t*>(entry + 1);
    std::memcpy(entry->name, request->name, request->name_length);
    entry->factory_block = block;
    entry->factory_record_size = request->data_size + kCountedRecordHead;
    chain = &root->buckets[bucket_of(request->name, request->name_length)];
    entry->next_in_chain = *chain;
    *chain = entry;
  } else {
    // A block with room is taken without looking at the requested data size, so the instance
    // requests of a class must all bring the same size.
    BlockHead* room = entry->blocks.first_with_room;
    if (room == nullptr) {
      // A first_count of 0 marks a class without instances so far. With counts of 4 and 16, the
      // first four instances share one block, and a fifth, if none was freed, gets a new block of
      // 16.
      bool first = entry->first_count == 0;
      if (first) {
        InstanceBlockCounts counts = counts_for(pcb, root, entry, request->data_size);
        entry->first_count = counts.first;
        entry->later_count = counts.later;
        entry->instance_record_size = request->data_size + kCountedRecordHead;
      }
      block = new_instance_block(pcb, request->data_size, first ? entry->first_count : entry->later_count, &failure);
      if (block == nullptr) return failure;
      link_block(entry->blocks, &block->head);
      join_room(entry->blocks, &block->head);
    } else {
      block = reinterpret_cast<InstanceBlock*>(room);
    }
  }
  OBJECT_HEADER* header = take_header(pcb, root, &failure);
  if (header == nullptr) return failure;
  // An empty pair of lists for the factory block: its single slot is used up at once, and
  // leave_room then finds nothing to unlink.
  BlockLists factory_lists;
  InstanceRecord* record = take_record(factory ? factory_lists : entry->blocks, block, entry, factory);
  std::memcpy(header->eye_catcher, "OCAE", 4);
  header->flags = static_cast<uint8_t>(OBJECT_IN_USE | (factory ? OBJECT_FACTORY : 0));
  header->data = &record->data;
  // The flag records that a lock exists, so release_header goes by the header and not by the
  // thread mode.
  if (factory && !single_thread(pcb)) {
    pcb->vector.QTR1DSYC(as_word(pcb), 0, as_word(&header->lock), 0, 0, 0, 0, 0);
    header->flags |= OBJECT_HAS_LOCK;
  }
  record->data.header = header;
  request->header = header;
  return 0;
}

// Walks the queue without emptying it. The data may already be gone because the class was removed;
// then just the header is returned. An object queued twice is freed once: on the second visit its
// data is null and its in-use flag is cleared.
void free_queued(PCB* pcb, StorageRoot* root, RCB* rcb) {
  for_each_queued(rcb, [&](OBJECT_HEADER* header) {
    if (header->data != nullptr) {
      OBJECT_DATA_AREA* data = header->data;
      header->data = nullptr;
      free_record(pcb, record_of(data));
    }
    if (header->flags & OBJECT_IN_USE) release_header(pcb, root, header);
  });
}

// The objects of a removed class lose their data; the headers stay for the
// references that still hold them.
void drop_object_data(PCB* pcb, InstanceRecord* record, bool release_held) {
  OBJECT_DATA_AREA* data = &record->data;
  OBJECT_HEADER* header = data->header;
  if (release_held) pcb->vector.QTR1ORTB(as_word(thread_run_unit(pcb)), 0, as_word(data), 0, 0, 0, 0, 0);
  if (data->block != nullptr && data->block->release != nullptr) {
    void* pair[2] = {header, data};
    data->block->release(pair);
  }
  header->data = nullptr;
}

template <typename Visit>
void for_each_record_in_use(InstanceBlock* block, Visit visit) {
  // Slots from never_used on have not been handed out, so the loop stops there; returned ones lie
  // below it and are passed over by their cleared flag.
  for (uint32_t i = 0; i < block->head.never_used; ++i) {
    InstanceRecord* record = record_at(block, i);
    if (record->flags & kRecordInUse) visit(record);
  }
}

void release_blocks(PCB* pcb, BlockHead* block) {
  while (block != nullptr) {
    BlockHead* next = block->next;
    release(pcb, block);
    block = next;
  }
}

// Returns a class's blocks and its entry to the memory service.
void release_class(PCB* pcb, ClassEntry* entry) {
  release_blocks(pcb, entry->blocks.first);
  release(pcb, entry->factory_block);
  release(pcb, entry);
}

// Instances are dropped before the factory. Their headers stay in use with null data, and
// free_queued can return them later. An unknown class gives -1.
int32_t remove_class(PCB* pcb, StorageRoot* root, const char16_t* name, uint32_t bytes, bool release_held) {
  ClassEntry** link = nullptr;
  ClassEntry* entry = find_class(root, name, bytes, &link);
  if (entry == nullptr) return -1;
  for (BlockHead* head = entry->blocks.first; head != nullptr; head = head->next) {
    for_each_record_in_use(reinterpret_cast<InstanceBlock*>(head),
                           [&](InstanceRecord* record) { drop_object_data(pcb, record, release_held); });
  }
  for_each_record_in_use(entry->factory_block, [&](InstanceRecord* record) {
    CLASS_BLOCK* fai = record->data.block;
    OBJECT_HEADER* header = record->data.header;
    drop_object_data(pcb, record, release_held);
    if (fai != nullptr) {
      fai->state = 0;
      twin_of(fai)->state = 0;
      fai->factory = nullptr;
    }
    // Gives up one reference to the factory's header. A count of 3 drops to 2 and the slot stays
    // for the other holders; a count of 1 drops to 0 and the slot is freed.
    if (--header->count == 0) release_header(pcb, root, header);
  });
  *link = entry->next_in_chain;
  release_class(pcb, entry);
  return 0;
}

// Returns 0 for a header in use, otherwise -1. The address is compared as a number and read only
// once it has proved to be the start of a slot in a known header block, so null or a stray value
// simply gives -1.
int32_t check_address(StorageRoot* root, const void* address) {
  auto where = reinterpret_cast<uintptr_t>(address);
  for (BlockHead* head = root->header_blocks.first; head != nullptr; head = head->next) {
    auto* block = reinterpret_cast<HeaderBlock*>(head);
    auto start = reinterpret_cast<uintptr_t>(&block->headers[0]);
    auto end = reinterpret_cast<uintptr_t>(&block->headers[kHeadersPerBlock]);
    if (where < start || where >= end) continue;
    // Only the start of a header slot is a header.
    if ((where - start) % sizeof(OBJECT_HEADER) != 0) return -1;
    const auto* header = reinterpret_cast<const OBJECT_HEADER*>(address);
    return std::memcmp(header->eye_catcher, "OCAE", 4) == 0 && (header->flags & OBJECT_IN_USE) ? 0 : -1;
  }
  return -1;
}

// Frees the blocks class by class without visiting the objects, so their release routines are not
// run here. Clearing the pointer and the flag lets a later request set the storage up anew.
void release_all(PCB* pcb, StorageRoot* root) {
  for (ClassEntry* head : root->buckets) {
    for (ClassEntry* entry = head; entry != nullptr;) {
      ClassEntry* next = entry->next_in_chain;
      release_class(pcb, entry);
      entry = next;
    }
  }
  release_blocks(pcb, root->header_blocks.first);
  release(pcb, root);
  pcb->object_tables = nullptr;
  pcb->process_flags &= static_cast<uint8_t>(~PCB_PROC_OBJECT_STORAGE);
}

// What the first argument points to depends on the code: a program control area for 20, a run unit
// for 32, otherwise the PCB.
PCB* pcb_of(intptr_t first, intptr_t code) {
  if (code == kDeleteObjectInRunUnit) return reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->pcb;
  if (code == kFreeQueued) return reinterpret_cast<RCB*>(first)->pcb;
  return reinterpret_cast<PCB*>(first);
}

}  // namespace
}  // namespace runcore

intptr_t QTR1MOBJ(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  PCB* pcb = pcb_of(first, code);
  // Releasing storage that was not set up counts as success and must not reach the set-up below,
  // which would build it just to tear it down.
  if (code == kReleaseAll && pcb->object_tables == nullptr) return 0;
  if (!(pcb->process_flags & PCB_PROC_OBJECT_STORAGE)) {
    lock_process(pcb, LOCK_OBJECT_STORAGE);
    // Tested again under the lock, since another thread may have finished the set-up after the
    // first test.
    int32_t failure = (pcb->process_flags & PCB_PROC_OBJECT_STORAGE) ? 0 : set_up(pcb);
    unlock_process(pcb, LOCK_OBJECT_STORAGE);
    if (failure != 0) return failure;
  }
  lock_process(pcb, LOCK_OBJECT_STORAGE);
  StorageRoot* root = root_of(pcb);
  intptr_t result = 0;
  switch (code) {
    case kFactoryStorage:
    case kInstanceStorage:
      result = object_storage(pcb, root, code == kFactoryStorage, reinterpret_cast<OBJECT_STORAGE_REQUEST*>(request));
      break;
    case kReleaseAll:
      release_all(pcb, root);
      break;
    case kRemoveClass:
    case kRemoveClassQuietly: {
      // The request is two words: the name's length in bytes, then the address of the name.
      const auto* words = reinterpret_cast<const uintptr_t*>(request);
      result = remove_class(pcb, root, reinterpret_cast<const char16_t*>(words[1]), static_cast<uint32_t>(words[0]),
                            code == kRemoveClass);
      break;
    }
    case kDeleteObject:
    case kDeleteObjectInRunUnit: {
      // The lock is given up before the deletion pass starts, and the case returns directly so
      // that the unlock at the end is not run a second time.
      unlock_process(pcb, LOCK_OBJECT_STORAGE);
      RCB* rcb = code == kDeleteObjectInRunUnit ? reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->rcb
                                                : thread_run_unit(pcb);
      return pcb->vector.QTR1DOBJ(as_word(rcb), 12, request, 0, 0, 0, 0, 0);
    }
    case kCheckAddress:
      result = check_address(root, *reinterpret_cast<void* const*>(request));
      break;
    case kFreeQueued:
      free_queued(pcb, root, reinterpret_cast<RCB*>(first));
      break;
    default:
      unlock_process(pcb, LOCK_OBJECT_STORAGE);
      abnormal_end(pcb, 0, 9999);
  }
  unlock_process(pcb, LOCK_OBJECT_STORAGE);
  return result;
}

// Fills storage from a list of entries: offset, repeat count and value length, four bytes each,
// then the value padded to a multiple of 4. Offset -1 ends the list. An entry with offset 8,
// repeat 3 and length 2 writes bytes 8 to 13 and occupies 12 + 4 = 16 bytes.
void QTR1INIT(intptr_t, intptr_t, const void* template_list, void* base) {
  const auto* at = static_cast<const uint8_t*>(template_list);
  for (;;) {
    int32_t offset = 0;
    uint32_t repeat = 0, length = 0;
    std::memcpy(&offset, at, 4);
    if (offset == -1) return;
    std::memcpy(&repeat, at + 4, 4);
    std::memcpy(&length, at + 8, 4);
    const uint8_t* value = at + 12;
    auto* target = static_cast<uint8_t*>(base) + offset;
    for (uint32_t i = 0; i < repeat; ++i, target += length) std::memcpy(target, value, length);
    at = value + ((length + 3) & ~3u);
  }
}
