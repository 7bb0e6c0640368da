// Creating objects: the factory object of a class on its first use (with
// the set-up of the class's blocks) and object instances on request.

#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/objects/object_services.h"

namespace runcore {

// Creates factory objects and object instances, with QTR1IOBJ choosing the path from its code. The
// first request for a factory works out the data layout of both the factory block and its twin,
// the instance block, under a process lock; later requests hand out the same factory and count the
// new reference. Instance creation does no layout work: it reads the size and class list which
// that first request left in the instance block, so a factory must exist first. Both paths end in
// the same step, which initialises the data before the caller's reference is filled.
CLASS_LIST_ENTRY* class_entry_at(CLASS_BLOCK* block, uint32_t index) {
  if (index >= block->class_count) return nullptr;
  CLASS_LIST_ENTRY* entry = class_list_of(block);
  for (uint32_t i = 0; i < index; ++i) entry = next_entry(entry);
  return entry;
}

// The name is stored with its length in the first byte, so the bytes 3, 'A', 'B', 'C' give "ABC"
// and a name has at most 255 bytes.
std::string class_name_bytes(const CLASS_BLOCK* block) {
  const uint8_t* name = block->ccb + block->class_name_offset;
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::u16string class_name_wide(PCB* pcb, const CLASS_BLOCK* block) {
  constexpr int32_t kMaxCharacters = 512;
  std::string name = class_name_bytes(block);
  if ((block->flags & CLASS_NAMES_MASK) == CLASS_NAMES_UTF8) {
    std::u16string wide(kMaxCharacters, u'\0');
    // Goes in as the buffer's capacity and comes back as the length to which the name is cut.
    int32_t count = kMaxCharacters;
    if (pcb->vector.QTR0MBWC(pcb, name.data(), static_cast<int32_t>(name.size()), wide.data(), &count) != 0) {
      conversion_failed(pcb, 0);
    }
    wide.resize(static_cast<size_t>(count));
    return wide;
  }
  auto wide = platform::os::ansi_to_utf16(name);
  if (!wide || wide->size() > kMaxCharacters) conversion_failed(pcb, 0);
  return *wide;
}

namespace {

// The ForCode values end the run when storage can't be had; the ForLibrary values return the
// nonzero result to the caller.
enum : int32_t {
  kFactoryForCode = 0,
  kInstanceForCode = 8,
  kFactoryForLibrary = 12,
  kInstanceForLibrary = 16,
  kFactoryForLibrary2 = 20,
};
constexpr int32_t kNoStorage = -1;

// Message 101 (mode 0): no storage for the object, with the class name.
[[noreturn]] void no_storage(PCB* pcb, const CLASS_BLOCK* block, const char* what) {
  std::string name = class_name_bytes(block);
  MessageRoutine message =
      (block->flags & CLASS_NAMES_MASK) == CLASS_NAMES_UTF8 ? pcb->vector.QTR1MESM : pcb->vector.QTR1MESS;
  message(pcb, 101, 0, 2, what, name.c_str());
  abnormal_end(pcb, 0, 101);
}

int32_t request_storage(PCB* pcb, int32_t code, const CLASS_BLOCK* block, uint32_t size, OBJECT_HEADER** header) {
  std::u16string name = class_name_wide(pcb, block);
  // The length is in bytes, so a name of 5 characters gives 10. The request points into the local
  // name, which must live until the call returns.
  OBJECT_STORAGE_REQUEST request{static_cast<uint32_t>(name.size() * sizeof(char16_t)), name.c_str(), size, nullptr};
  auto result = static_cast<int32_t>(
      pcb->vector.QTR1MOBJ(as_word(pcb), code, as_word(&request), 0, 0, 0, 0, 0));
  *header = request.header;
  return result;
}

// Binds the factory block's class list: each class's blocks, once per class,
// and the data sizes of a factory object and of an instance.
void bind_class_list(CLASS_BLOCK* fai, uint32_t* factory_total, uint32_t* instance_total) {
  CLASS_BLOCK* iai = twin_of(fai);
  CLASS_LIST_ENTRY* factory_entry = class_list_of(fai);
  CLASS_LIST_ENTRY* instance_entry = class_list_of(iai);
  *factory_total = OBJECT_DATA_HEAD;
  *instance_total = OBJECT_DATA_HEAD;
  for (uint32_t i = 0; i < fai->class_count; ++i) {
    // -1 marks the first entry of a class; another value is the index of the earlier entry for the
    // same class. The factory entry decides for both lists, so repeats must stand at the same
    // positions in each.
    if (factory_entry->first == -1) {
      CLASS_BLOCK* block = factory_entry->factory_entry();
      factory_entry->block = block;
      instance_entry->block = twin_of(block);
      *factory_total += block->part_size;
      *instance_total += twin_of(block)->part_size;
    } else {
      factory_entry->block = class_entry_at(fai, static_cast<uint32_t>(factory_entry->first))->block;
      instance_entry->block = class_entry_at(iai, static_cast<uint32_t>(instance_entry->first))->block;
    }
    factory_entry = next_entry(factory_entry);
    instance_entry = next_entry(instance_entry);
  }
}

uintptr_t absolute(CLASS_BLOCK* block, uintptr_t offset) { return reinterpret_cast<uintptr_t>(block) + offset; }

// Makes the offsets of one block's class list absolute and gives every class
// its part of the data area.
void set_up_block(CLASS_BLOCK* block) {
  uint32_t running = OBJECT_DATA_HEAD;
  CLASS_LIST_ENTRY* entry = class_list_of(block);
  for (uint32_t i = 0; i < block->class_count; ++i, entry = next_entry(entry)) {
    // The field holds an offset from the block's start until here and an address afterwards. A
    // second run would add the block's address again, so this must happen once per block.
    entry->method_table = absolute(block, entry->method_table);
    if (block->format_level > CLASS_NEWER_FORMAT) {
      CLASS_LIST_EXTENSION* more = extension_of(entry);
      // A count of 0 stores null, because adding the block's address to an unused offset would
      // look like a real table.
      more->special_table = more->special_count != 0 ? absolute(block, more->special_table) : 0;
      more->property_table = more->property_count != 0 ? absolute(block, more->property_table) : 0;
    }
    if (entry->first == -1) {
      CLASS_BLOCK* own = entry->block;
      // Offset 0 means the class has no data. With part sizes 16, 0 and 24 and a head of H bytes,
      // the offsets are H, 0 and H + 16, and the end, H + 40, matches the total from
      // bind_class_list.
      entry->part_offset = own->part_size != 0 ? running : 0;
      running += own->part_size;
      entry->initialize = own->initialize;
    } else {
      // The earlier entry must precede this one, since its offset and routine are copied as
      // already set in this loop.
      CLASS_LIST_ENTRY* earlier = class_entry_at(block, static_cast<uint32_t>(entry->first));
      entry->part_offset = earlier->part_offset;
      entry->initialize = earlier->initialize;
    }
  }
  block->state = CLASS_STATE_SET_UP;
}

// Runs the data initialisation routines, puts the new object into the
// target reference and counts that reference.
void finish_object(OBJECT_HEADER* header, OBJECT_REFERENCE* target) {
  OBJECT_DATA_AREA* data = header->data;
  CLASS_LIST_ENTRY* entry = data->class_list;
  for (uint32_t i = 0; i < data->block->class_count; ++i, entry = next_entry(entry)) {
    // Repeated entries share the first one's part, so skipping them runs each routine once per
    // object.
    if (entry->first == -1 && entry->part_offset != 0 && entry->initialize != nullptr) {
      entry->initialize(reinterpret_cast<char*>(data) + entry->part_offset);
    }
  }
  target->header = header;
  header->count += 1;
}

int32_t create_factory(PCB* pcb, int32_t code, CLASS_BLOCK* fai, OBJECT_REFERENCE* target) {
  // The lock is taken before the state is tested, so two threads can't both find the class new and
  // set it up twice.
  lock_process(pcb, LOCK_OBJECT_CREATION);
  if (fai->state == CLASS_STATE_SET_UP) {
    target->header = fai->factory;
    count_step(pcb, &fai->factory->count, 1);
    unlock_process(pcb, LOCK_OBJECT_CREATION);
    return 0;
  }
  uint32_t factory_total = 0, instance_total = 0;
  bind_class_list(fai, &factory_total, &instance_total);
  OBJECT_HEADER* header = nullptr;
  // Storage is requested before set_up_block, so a failed request leaves the table offsets
  // unconverted for a later attempt.
  int32_t result = request_storage(pcb, 0, fai, factory_total, &header);
  if (result != 0) {
    if (code != kFactoryForCode) {
      unlock_process(pcb, LOCK_OBJECT_CREATION);
      return result;
    }
    if (result == kNoStorage) no_storage(pcb, fai, "FACTORY OBJECT");
    issue_message(pcb, 102, {class_name_bytes(fai).c_str()});
    unlock_process(pcb, LOCK_OBJECT_CREATION);
    abnormal_end(pcb, 0, 102);
  }
  CLASS_BLOCK* iai = twin_of(fai);
  fai->total_size = factory_total;
  iai->total_size = instance_total;
  fai->factory = header;
  header->count += 1;  // the reference the class holds
  // finish_object walks the class list through the data area, so both fields must be stored before
  // it runs.
  header->data->block = fai;
  header->data->class_list = class_list_of(fai);
  set_up_block(fai);
  set_up_block(iai);
  finish_object(header, target);
  unlock_process(pcb, LOCK_OBJECT_CREATION);
  return 0;
}

int32_t create_instance(PCB* pcb, int32_t code, const OBJECT_REFERENCE* factory, OBJECT_REFERENCE* target) {
  // A NULL reference, or a factory whose class was removed, names no class.
  if (factory->header == nullptr || factory->header->data == nullptr) {
    // Compiled code ends here, while a library caller gets -1 and an unchanged target.
    if (code == kInstanceForCode) abnormal_end(pcb, 0, 9999);
    return -1;
  }
  CLASS_BLOCK* iai = twin_of(factory->header->data->block);
  OBJECT_HEADER* header = nullptr;
  int32_t result = request_storage(pcb, 8, iai, iai->total_size, &header);
  if (result != 0) {
    if (code == kInstanceForCode) no_storage(pcb, iai, "OBJECT INSTANCE");
    return result;
  }
  header->data->block = iai;
  header->data->class_list = class_list_of(iai);
  finish_object(header, target);
  // The new reference selects the same class entry as the factory reference it came from.
  target->class_index = factory->class_index;
  return 0;
}

}  // namespace
}  // namespace runcore

intptr_t QTR1IOBJ(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace runcore;
  // Code 6 fails here; code 4 passes this test and is stopped by the default case.
  if (code % 4 != 0 || code < kFactoryForCode || code > kFactoryForLibrary2) abnormal_end(QTR1PCBD(), 0, 9999);
  // The request is two words: the class block or factory reference, then the reference to fill.
  auto* words = reinterpret_cast<void* const*>(request);
  auto* target = static_cast<OBJECT_REFERENCE*>(words[1]);
  switch (code) {
    case kFactoryForCode:
      // For this code the first argument is a control area that leads to the PCB; the library
      // codes pass the PCB itself.
      return create_factory(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->pcb, static_cast<int32_t>(code),
                            static_cast<CLASS_BLOCK*>(words[0]), target);
    case kFactoryForLibrary:
    case kFactoryForLibrary2:
      return create_factory(reinterpret_cast<PCB*>(first), static_cast<int32_t>(code),
                            static_cast<CLASS_BLOCK*>(words[0]), target);
    case kInstanceForCode:
      // The first argument is not used for this code; the PCB comes from QTR1PCBD.
      return create_instance(QTR1PCBD(), kInstanceForCode, static_cast<OBJECT_REFERENCE*>(words[0]), target);
    case kInstanceForLibrary:
      return create_instance(reinterpret_cast<PCB*>(first), kInstanceForLibrary,
                             static_cast<OBJECT_REFERENCE*>(words[0]), target);
    default:
      abnormal_end(QTR1PCBD(), 0, 9999);
  }
}
