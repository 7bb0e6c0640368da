// What the object services of the core share: counting by thread mode, the
// walk of class lists, class names, and the run unit's deletion queue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/threads/interlocked.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/objects/object_blocks.h"

namespace runcore {

inline bool single_thread(const PCB* pcb) { return pcb->single_thread == 1; }

// Adds `delta` (1 or -1) to a shared counter: interlocked unless the process
// runs single-threaded. Returns the new value.
inline int32_t count_step(const PCB* pcb, int32_t* counter, int32_t delta) {
  if (single_thread(pcb)) return *counter += delta;
  return delta > 0 ? platform::os::interlocked_increment(counter) : platform::os::interlocked_decrement(counter);
}

inline CLASS_BLOCK* twin_of(CLASS_BLOCK* block) {
  return reinterpret_cast<CLASS_BLOCK*>(reinterpret_cast<char*>(block) + block->twin_distance);
}
inline CLASS_LIST_ENTRY* class_list_of(CLASS_BLOCK* block) {
  return reinterpret_cast<CLASS_LIST_ENTRY*>(reinterpret_cast<char*>(block) + block->class_list_offset);
}
inline CLASS_LIST_ENTRY* next_entry(CLASS_LIST_ENTRY* entry) {
  return reinterpret_cast<CLASS_LIST_ENTRY*>(reinterpret_cast<char*>(entry) + sizeof(CLASS_LIST_ENTRY) +
                                             entry->variable_length);
}
inline CLASS_LIST_EXTENSION* extension_of(CLASS_LIST_ENTRY* entry) {
  return reinterpret_cast<CLASS_LIST_EXTENSION*>(entry + 1);
}
// Entry `index` of a class list, or null past its end.
CLASS_LIST_ENTRY* class_entry_at(CLASS_BLOCK* block, uint32_t index);

// The class's name as its CCB holds it (length byte, then the characters).
std::string class_name_bytes(const CLASS_BLOCK* block);
// The name in UTF-16 (at most 512 characters); a failed conversion ends the
// run with message 86.
std::u16string class_name_wide(PCB* pcb, const CLASS_BLOCK* block);

// The name of class-list entry `entry` of a block's list, as the block's CCB
// holds it.
std::string_view list_entry_name(const CLASS_BLOCK* block, const CLASS_LIST_ENTRY* entry);

// Whether a program is a Unicode program: its names and inserts are UTF-8.
inline bool unicode_program(const PROGRAM_CONTROL_AREA* area) {
  return (area->code_set & 0x1F) == CODE_SET_UNICODE;
}
// The message entry for inserts in the program's code set.
inline MessageRoutine message_routine_for(const PROGRAM_CONTROL_AREA* area) {
  return unicode_program(area) ? area->pcb->vector.QTR1MESM : area->pcb->vector.QTR1MESS;
}
// Offers a failure the runtime detected in a program to the exception
// service (QTR1EXCP code 0); true when the service took it.
bool exception_service_takes(PROGRAM_CONTROL_AREA* area, uint32_t kind);

// The calling thread's run unit.
RCB* thread_run_unit(PCB* pcb);

// Deletes the object of `reference` in the run unit: it is queued and a
// deletion pass runs (QTR1DOBJ code 12).
void delete_object(RCB* rcb, OBJECT_REFERENCE* reference);

// Releases the references of a list, deleting the objects whose count
// drops to 0; in single-thread mode a count below 0 ends the run (9999).
void release_references(RCB* rcb, const REFERENCE_RELEASE_LIST* list);

// The run unit's deletion queue: entries linked in processing order.
struct DeletionEntry {
  DeletionEntry* next;
  OBJECT_HEADER* header;
  uint32_t reserved;
  uint8_t flags;                        // kReferencesReleased
};
// Calls `visit` for every object in the run unit's deletion queue.
template <typename Visit>
void for_each_queued(RCB* rcb, Visit visit);
DeletionEntry* first_queued(RCB* rcb);

template <typename Visit>
void for_each_queued(RCB* rcb, Visit visit) {
  for (DeletionEntry* entry = first_queued(rcb); entry != nullptr; entry = entry->next) visit(entry->header);
}

}  // namespace runcore
