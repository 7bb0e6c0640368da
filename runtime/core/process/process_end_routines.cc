// Routines that run at the end of the process (QTRBSTTF): a table of 1000
// entries in the process heap, each live while it carries its mark.

#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr uint32_t kLiveMark = 0x12345678;
constexpr int32_t kEntries = 1000;

struct EndRoutineEntry {
  uint32_t mark;
  void (*routine)();
};

struct EndRoutineTable {
  int32_t live_count;
  int32_t next_free;
  EndRoutineEntry entries[kEntries];
};

EndRoutineTable* table_of(PCB* pcb, bool make) {
  if (pcb->process_end_routines == nullptr && make) {
    void* block = nullptr;
    if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &block, sizeof(EndRoutineTable)) != 0) return nullptr;
    pcb->process_end_routines = block;
  }
  return static_cast<EndRoutineTable*>(pcb->process_end_routines);
}

intptr_t register_routine(EndRoutineTable* table, void (*routine)()) {
  for (int32_t i = 0; i < kEntries; ++i) {
    int32_t index = (table->next_free + i) % kEntries;
    EndRoutineEntry& entry = table->entries[index];
    if (entry.mark == kLiveMark) continue;
    entry.mark = kLiveMark;
    entry.routine = routine;
    ++table->live_count;
    table->next_free = (index + 1) % kEntries;
    return as_word(&entry);
  }
  return 0;
}

intptr_t release_routine(EndRoutineTable* table, intptr_t address) {
  for (EndRoutineEntry& entry : table->entries) {
    if (as_word(&entry) != address) continue;
    if (entry.mark != kLiveMark) return 0;
    entry.mark = 0;
    --table->live_count;
    return 1;
  }
  return 0;
}

intptr_t run_routines(PCB* pcb, EndRoutineTable* table) {
  for (EndRoutineEntry& entry : table->entries) {
    if (entry.mark == kLiveMark && entry.routine != nullptr) {
      entry.mark = 0;
      entry.routine();
    }
  }
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &pcb->process_end_routines, 0);
  pcb->process_end_routines = nullptr;
  return 1;
}

}  // namespace
}  // namespace runcore

intptr_t QTRBSTTF(intptr_t code, intptr_t entry, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  PCB* pcb = attached_pcb();
  if (pcb == nullptr) return 0;
  switch (code) {
    case 0: {
      EndRoutineTable* table = table_of(pcb, true);
      return table ? register_routine(table, reinterpret_cast<void (*)()>(entry)) : 0;
    }
    case 1: {
      EndRoutineTable* table = table_of(pcb, false);
      return table ? release_routine(table, entry) : 0;
    }
    case 4: {
      EndRoutineTable* table = table_of(pcb, false);
      return table ? run_routines(pcb, table) : 0;
    }
    default:
      return 0;
  }
}
