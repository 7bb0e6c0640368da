// Global work areas: one per program (or class factory, or method) and run
// unit, found again by key and type at every entry, kept in a table of 211
// buckets on the run unit and released by CANCEL or STOP RUN.

#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/programs/entry_name_hash.h"

namespace runcore {
namespace {

// The type argument of QTR1GGWA. The first three values are also stored in an entry and separate
// entries that share a key block; the last two are requests and are never stored.
enum : int32_t { kProgram = 0, kFactory = 1, kMethod = 2, kReleaseAll = 4, kReleaseOne = 8 };
// 0 has to mean "not on the list", because new entries come from zeroed memory.
enum : uint8_t { kNoObjects = 0, kFinalized = 1, kOnObjectList = 2 };

// The table and its entries are the run unit's memory.
struct WorkArea {
  WorkArea* next_in_bucket;
  // These two links mean something only while object_state is kOnObjectList; removal does not
  // clear them.
  WorkArea* object_previous;
  WorkArea* object_next;
  // Compared by address, so a block has to stay where it is for as long as its entry is in use.
  const void* key_block;
  void* allocation;       // its first word addresses the control area; the area follows
  void* area;
  // Counts the area alone, without the pointer word in front of it.
  uint32_t area_size;
  uint8_t type;
  uint8_t object_state;
  uint16_t key_length;
  // Not terminated; key_length gives its size. Factories and methods store no name here.
  char key[];             // type 0: the program name
};

struct WorkAreaTable {
  WorkArea* buckets[kEntryNameBuckets];
  WorkArea* objects_first;
  WorkArea* objects_last;
  // Counts areas released one at a time by name, and is lost when the table is freed.
  uint32_t released;
};

// Where a key comes from and how it hashes.
struct Key {
  std::string name;
  uint32_t bucket;
  uintptr_t first_word_offset;  // added to the area for the allocation's first word
};

// The memory arrives zeroed, which is what gives a new table empty buckets and a new entry null
// links.
void* allocate(RCB* rcb, size_t size) {
  void* storage = nullptr;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &storage, static_cast<uint32_t>(size));
  return storage;
}

// The pointer is passed by value, so the caller's copy still holds the old address and must not be
// used afterwards.
void release(RCB* rcb, void* storage) {
  if (storage != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &storage, 0);
}

// Names of programs compiled before format level 70 are ANSI text; they hash
// over their UTF-8 form. Later programs carry the hash precomputed.
uint32_t bucket_of(const std::string& name, uint8_t format_level, uint32_t precomputed) {
  if (format_level >= 70) return precomputed % kEntryNameBuckets;
  // If either conversion fails, the bytes of the name are hashed as they are.
  std::string hashed = name;
  if (auto wide = platform::os::ansi_to_utf16(name)) {
    if (auto utf8 = platform::os::utf16_to_utf8(*wide)) hashed = *utf8;
  }
  return elf_hash_signed(hashed) % kEntryNameBuckets;
}

std::string name_at(const void* block, uint32_t offset, uint32_t length) {
  // Only the low 16 bits of the length count: 0x10007 gives 7 characters. This also keeps the name
  // within the 16-bit key_length.
  return std::string(static_cast<const char*>(block) + offset, length & 0xFFFF);
}

const CLASS_INFORMATION_BLOCK* class_of(const METHOD_INFORMATION_BLOCK* method) {
  // The offset is signed and counts from the method block, so a class block placed in front of it
  // has a negative one.
  return reinterpret_cast<const CLASS_INFORMATION_BLOCK*>(reinterpret_cast<const char*>(method) +
                                                         method->class_block_offset);
}

Key key_of(const void* key_block, int32_t type) {
  if (type == kProgram) {
    auto* entry = static_cast<const ENTRY_INFORMATION_BLOCK*>(key_block);
    std::string name = name_at(entry, entry->name_offset, entry->name_length);
    return {name, bucket_of(name, entry->format_level, entry->name_hash), entry->control_area_offset};
  }
  // Factories and methods are keyed by a method-shaped block that leads to
  // its class; a factory by the class name, a method by "class_method".
  auto* method = static_cast<const METHOD_INFORMATION_BLOCK*>(key_block);
  const CLASS_INFORMATION_BLOCK* owner = class_of(method);
  std::string name = name_at(owner, owner->name_offset, owner->name_length);
  uint32_t precomputed = owner->name_hash;
  if (type == kMethod) {
    // Class LEDGER with method POST gives "LEDGER_POST". The name only selects the bucket; the
    // match itself is made on the block's address.
    name += "_" + name_at(method, method->name_offset, method->name_length);
    precomputed = method->name_hash;
  }
  return {name, bucket_of(name, owner->format_level, precomputed), method->control_area_offset};
}

WorkAreaTable* table_of(RCB* rcb) {
  // The table is made at the first request. The release functions read the field directly, so that
  // they do not create a table just to empty it.
  if (rcb->global_work_areas == nullptr) rcb->global_work_areas = allocate(rcb, sizeof(WorkAreaTable));
  return static_cast<WorkAreaTable*>(rcb->global_work_areas);
}

void append_to_object_list(WorkAreaTable* table, WorkArea* entry) {
  // Each request for a program with objects comes through here, so an entry already on the list
  // must not be linked twice.
  if (entry->object_state == kOnObjectList) return;
  entry->object_state = kOnObjectList;
  entry->object_next = nullptr;
  entry->object_previous = table->objects_last;
  if (table->objects_last) table->objects_last->object_next = entry;
  else table->objects_first = entry;
  table->objects_last = entry;
}

void remove_from_object_list(WorkAreaTable* table, WorkArea* entry) {
  // Lets callers remove an entry whatever its state; one that is not on the list has links that
  // must not be followed.
  if (entry->object_state != kOnObjectList) return;
  if (entry->object_previous) entry->object_previous->object_next = entry->object_next;
  else table->objects_first = entry->object_next;
  if (entry->object_next) entry->object_next->object_previous = entry->object_previous;
  else table->objects_last = entry->object_previous;
  entry->object_state = kNoObjects;
}

bool finalizers_on(PCB* pcb) { return (pcb->run_flags & PCB_RUN_FINALIZER) != 0; }

// Marks the entry as finalized even when no service is called. The list links stay as they are,
// which release_all relies on while it walks the list.
void finalize(RCB* rcb, WorkArea* entry) {
  PCB* pcb = rcb->pcb;
  if (finalizers_on(pcb) && pcb->vector.QTR1DOBJ != nullptr) {
    pcb->vector.QTR1DOBJ(reinterpret_cast<intptr_t>(rcb), 16, reinterpret_cast<intptr_t>(entry->area), 0, 0, 0, 0, 0);
  }
  entry->object_state = kFinalized;
}

// Ends the run, so find never goes on past an entry of the same name that does not fit.
[[noreturn]] void name_registered_otherwise(RCB* rcb, const std::string& name) {
  PCB* pcb = rcb->pcb;
  pcb->vector.QTR1MESM(pcb, 32, 0, 1, name.c_str());
  abnormal_end(pcb, 0, 32);
}

WorkArea* find(RCB* rcb, WorkAreaTable* table, const void* key_block, int32_t type, const Key& key, uint32_t size) {
  for (WorkArea* entry = table->buckets[key.bucket]; entry != nullptr; entry = entry->next_in_bucket) {
    if (entry->type != type) continue;
    if (type != kProgram) {
      // A factory or method is recognised by its block alone; the requested size is not compared.
      if (entry->key_block == key_block) return entry;
      continue;
    }
    if (entry->key_length != key.name.size() || std::memcmp(entry->key, key.name.data(), key.name.size()) != 0) continue;
    bool reuse_by_name = (rcb->pcb->option_flags & PCB_OPT_GWA_REUSE) != 0;
    if (reuse_by_name && entry->area_size == size) {
      // The area's former owner was another block, so its contents are cleared before the new one
      // gets it. The same block asking again keeps its data.
      if (entry->key_block != key_block) {
        std::memset(entry->area, 0, size);
        entry->key_block = key_block;
      }
      return entry;
    }
    // Without reuse by name both size and block must agree. A program named TWICE whose area is 16
    // bytes larger than the stored one fails here, and so does an equal size under another block.
    if (entry->area_size == size && entry->key_block == key_block) return entry;
    name_registered_otherwise(rcb, key.name);
  }
  return nullptr;
}

WorkArea* create(RCB* rcb, WorkAreaTable* table, const void* key_block, int32_t type, const Key& key, uint32_t size) {
  size_t key_bytes = type == kProgram ? key.name.size() : 0;
  auto* entry = static_cast<WorkArea*>(allocate(rcb, sizeof(WorkArea) + key_bytes));
  // One pointer word more than the area: with 8-byte pointers, an area of 32 bytes takes 40.
  entry->allocation = allocate(rcb, sizeof(void*) + size);
  entry->area = static_cast<char*>(entry->allocation) + sizeof(void*);
  entry->area_size = size;
  entry->type = static_cast<uint8_t>(type);
  entry->key_block = key_block;
  entry->key_length = static_cast<uint16_t>(key_bytes);
  std::memcpy(entry->key, key.name.data(), key_bytes);
  // The word in front of the area addresses the control area inside it.
  *static_cast<void**>(entry->allocation) = static_cast<char*>(entry->area) + key.first_word_offset;
  entry->next_in_bucket = table->buckets[key.bucket];
  table->buckets[key.bucket] = entry;
  return entry;
}

// Does not take the entry out of its bucket; the caller has to do that or be discarding the whole
// table. The allocation is released rather than the area, which begins one word inside it, and
// before the entry that holds its address.
void free_entry(RCB* rcb, WorkAreaTable* table, WorkArea* entry) {
  remove_from_object_list(table, entry);
  release(rcb, entry->allocation);
  release(rcb, entry);
}

void release_one(RCB* rcb, const char* name) {
  auto* table = static_cast<WorkAreaTable*>(rcb->global_work_areas);
  if (table == nullptr || name == nullptr) return;
  std::string_view wanted(name);
  // A reference to the bucket itself, so that removing its first entry changes the table and not a
  // local copy.
  for (WorkArea*& head : table->buckets) {
    for (WorkArea** link = &head; *link != nullptr; link = &(*link)->next_in_bucket) {
      WorkArea* entry = *link;
      // Factories and methods are passed over: they have no stored name to compare.
      if (entry->type != kProgram || std::string_view(entry->key, entry->key_length) != wanted) continue;
      // Off the object list first, whatever the finalizer setting: the entry
      // is freed below, and a later append or STOP RUN would reach it.
      bool holds_objects = entry->object_state == kOnObjectList;
      // This resets object_state, so whether the entry held objects is noted beforehand.
      remove_from_object_list(table, entry);
      if (holds_objects) finalize(rcb, entry);
      *link = entry->next_in_bucket;
      // The entry is no longer in state kOnObjectList, so the removal inside this call does
      // nothing.
      free_entry(rcb, table, entry);
      ++table->released;
      return;
    }
  }
}

void release_all(RCB* rcb) {
  auto* table = static_cast<WorkAreaTable*>(rcb->global_work_areas);
  if (table == nullptr) return;
  if (finalizers_on(rcb->pcb)) {
    // Runs over the whole list before anything is freed, in the order in which the areas were
    // added.
    for (WorkArea* entry = table->objects_first; entry != nullptr; entry = entry->object_next) finalize(rcb, entry);
  }
  for (WorkArea* head : table->buckets) {
    for (WorkArea* entry = head; entry != nullptr;) {
      // Read before the entry is freed.
      WorkArea* next = entry->next_in_bucket;
      // Entries are freed by bucket, not in list order, so a list neighbour may already be gone.
      // The reset keeps free_entry from writing to it.
      entry->object_state = kNoObjects;
      free_entry(rcb, table, entry);
      entry = next;
    }
  }
  release(rcb, table);
  // The next request then builds a new table instead of using the freed one.
  rcb->global_work_areas = nullptr;
}

}  // namespace
}  // namespace runcore

// The meaning of the arguments depends on type. For 0, 1 and 2, key_block is the compiled block
// and out receives the area's address; for 4 and 8, key_block is the run unit, and for 8 out is
// the program name to release.
int32_t QTR1GGWA(const void* key_block, int32_t type, void* out, uint32_t size) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  switch (type) {
    case kProgram:
    case kFactory:
    case kMethod: {
      RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
      WorkAreaTable* table = table_of(rcb);
      Key key = key_of(key_block, type);
      WorkArea* entry = find(rcb, table, key_block, type, key, size);
      if (entry == nullptr) entry = create(rcb, table, key_block, type, key, size);
      // The type is tested first because only programs pass an ENTRY_INFORMATION_BLOCK; for the
      // other types the cast would read a different structure.
      if (type == kProgram && static_cast<const ENTRY_INFORMATION_BLOCK*>(key_block)->finalize_objects != 0) {
        append_to_object_list(table, entry);
      }
      *static_cast<void**>(out) = entry->area;
      return 0;
    }
    case kReleaseAll:
      release_all(static_cast<RCB*>(const_cast<void*>(key_block)));
      return 0;
    case kReleaseOne:
      release_one(static_cast<RCB*>(const_cast<void*>(key_block)), static_cast<const char*>(out));
      return 0;
    default:
      // An unknown type, such as 3, ends the run before either pointer is used.
      abnormal_end(pcb, 0, 9999);
  }
}
