// Counting the references to objects: the exported counting entry of the
// libraries, the factory object of an instance, method entry and exit on an
// object, and the release of lists of references.

#include "runtime/core/objects/object_services.h"

namespace runcore {

RCB* thread_run_unit(PCB* pcb) { return pcb->vector.QTR1GRCB(GRCB_GET); }

void delete_object(RCB* rcb, OBJECT_REFERENCE* reference) {
  rcb->pcb->vector.QTR1DOBJ(as_word(rcb), 12, as_word(reference), 0, 0, 0, 0, 0);
}

namespace {

enum : int32_t { kMethodEntry = 0, kMethodEntryLocked = 4, kMethodExit = 8, kMethodExitLocked = 12 };
enum : int32_t { kLockWait = 2, kLockRelease = 5 };

// Drops one reference to the object a reference holds; the last one deletes
// the object. A count below 0 is a fault of the program (single-thread mode
// only: in multithread mode it cannot be told from a race of releases).
void release_one(RCB* rcb, OBJECT_REFERENCE* reference) {
  PCB* pcb = rcb->pcb;
  int32_t count = count_step(pcb, &reference->header->count, -1);
  if (count == 0) delete_object(rcb, reference);
  else if (count < 0 && single_thread(pcb)) abnormal_end(pcb, 0, 9999);
}

void call_lock_service(PCB* pcb, int32_t code, void** holder) {
  pcb->vector.QTR1DSYC(as_word(pcb), code, as_word(holder), 0, 0, 0, 0, 0);
}

}  // namespace

void release_references(RCB* rcb, const REFERENCE_RELEASE_LIST* list) {
  for (uint32_t g = 0; g < list->count; ++g) {
    const REFERENCE_RELEASE_GROUP& group = list->groups[g];
    for (uint32_t i = 0; i < group.items; ++i) {
      auto* reference = reinterpret_cast<OBJECT_REFERENCE*>(static_cast<char*>(group.base) + group.offsets[i]);
      if (reference->header == nullptr) continue;
      release_one(rcb, reference);
      if (group.keep == 0) reference->header = nullptr;
    }
  }
}

}  // namespace runcore

void QTRYCORFC(OBJECT_HEADER* header, int32_t delta, PROGRAM_CONTROL_AREA* area) {
  using namespace runcore;
  if (header == nullptr || header->count == 0) return;
  RCB* rcb = area != nullptr ? area->rcb : thread_run_unit(QTR1PCBD());
  PCB* pcb = rcb->pcb;
  int32_t count = 0;
  if (single_thread(pcb)) {
    count = header->count += delta;
  } else if (delta == 1 || delta == -1) {
    count = count_step(pcb, &header->count, delta);
  } else {
    return;
  }
  if (count != 0) return;
  OBJECT_REFERENCE reference{header, 0};
  delete_object(rcb, &reference);
}

void QTR1RFOR(intptr_t, intptr_t, OBJECT_REFERENCE* const* request) {
  using namespace runcore;
  const OBJECT_REFERENCE* instance = request[0];
  OBJECT_REFERENCE* target = request[1];
  // A NULL reference (or an object already deleted) has no class: the
  // target becomes NULL as well.
  if (instance->header == nullptr || instance->header->data == nullptr) {
    *target = OBJECT_REFERENCE{nullptr, 0};
    return;
  }
  CLASS_BLOCK* fai = twin_of(instance->header->data->block);
  *target = OBJECT_REFERENCE{fai->factory, 0};
  if (fai->factory != nullptr) count_step(QTR1PCBD(), &fai->factory->count, 1);
}

intptr_t QTR1LOBJ(intptr_t, int32_t code, OBJECT_REFERENCE* reference, void** out) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  if (code != kMethodEntry && code != kMethodEntryLocked && code != kMethodExit && code != kMethodExitLocked) {
    abnormal_end(pcb, 0, 9999);
  }
  OBJECT_HEADER* header = reference->header;
  // A method is never invoked on NULL; an exit finds its reference cleared
  // only when the object was already deleted by an earlier exit.
  if (header == nullptr) {
    if (code == kMethodEntry || code == kMethodEntryLocked) abnormal_end(pcb, 0, 9999);
    return 0;
  }
  if (code == kMethodEntry || code == kMethodEntryLocked) {
    if (code == kMethodEntryLocked && !single_thread(pcb)) call_lock_service(pcb, kLockWait, &header->lock);
    count_step(pcb, &header->usage, 1);
    count_step(pcb, &header->count, 1);
    CLASS_LIST_ENTRY* entry = class_entry_at(header->data->block, reference->class_index);
    *out = entry != nullptr && entry->part_offset != 0 ? reinterpret_cast<char*>(header->data) + entry->part_offset
                                                       : nullptr;
    return 0;
  }
  void* lock = header->lock;
  count_step(pcb, &header->usage, -1);
  if (count_step(pcb, &header->count, -1) == 0) {
    delete_object(thread_run_unit(pcb), reference);
    reference->header = nullptr;
  }
  if (code == kMethodExitLocked && !single_thread(pcb)) call_lock_service(pcb, kLockRelease, &lock);
  return 0;
}

intptr_t QTR1IORF(intptr_t first, intptr_t code, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  RCB* rcb = nullptr;
  if (code == 0) rcb = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->rcb;
  else if (code == 8) rcb = reinterpret_cast<RCB*>(first);
  else abnormal_end(QTR1PCBD(), 0, 9999);
  release_references(rcb, reinterpret_cast<const REFERENCE_RELEASE_LIST*>(list));
  return 0;
}
