#include <cstring>
#include <new>

#include "runtime/checks/core_services.h"
#include "runtime/checks/control/debug_control.h"

namespace runchecks {
namespace {

constexpr uint16_t kControlLength = 724;
constexpr uint16_t kChunkLength = 268;

void prepare_chunk(DBGP_CHUNK* chunk, DBGP_CHUNK* previous) {
  chunk->length = kChunkLength;
  std::memcpy(chunk->eye_catcher, "DBGP", 4);
  chunk->previous = previous;
  chunk->next = nullptr;
  chunk->first = chunk->entries;
  chunk->trailer = chunk->trailer_mark;
  std::memcpy(chunk->trailer_mark, "EDBG", 4);
}

// One slot before the chunk's first entry: where the top of an empty stack
// points. Computed as an address, never dereferenced.
DEBUG_NEST_ENTRY* before_first(DBGP_CHUNK* chunk) {
  return reinterpret_cast<DEBUG_NEST_ENTRY*>(reinterpret_cast<uintptr_t>(chunk->first) - sizeof(DEBUG_NEST_ENTRY));
}

DEBUG_NEST_ENTRY* step(DEBUG_NEST_ENTRY* entry, int direction) {
  return reinterpret_cast<DEBUG_NEST_ENTRY*>(reinterpret_cast<uintptr_t>(entry) +
                                              static_cast<intptr_t>(direction) * sizeof(DEBUG_NEST_ENTRY));
}

[[noreturn]] void damaged(DBGC_BLOCK* control, uint8_t code) {
  control->error_letter = 'B';
  control->error_code = code;
  issue_and_end(control->rcb->pcb, kMessageDamagedBlock);
}

}  // namespace

DBGC_BLOCK* DebugStack::create(RCB* rcb) {
  auto* storage = static_cast<DEBUG_CONTROL_ALLOCATION*>(run_unit_storage(rcb, sizeof(DEBUG_CONTROL_ALLOCATION)));
  if (storage == nullptr) return nullptr;
  DBGC_BLOCK* control = &storage->control;
  control->length = kControlLength;
  std::memcpy(control->eye_catcher, "DBGC", 4);
  control->error_letter = 'N';
  control->count_state = 'N';
  control->count_file = 'N';
  control->count_letters[0] = control->count_letters[1] = 'N';
  control->rcb = rcb;
  prepare_chunk(&storage->first_chunk, nullptr);
  control->first_chunk = control->current_chunk = &storage->first_chunk;
  control->top = before_first(&storage->first_chunk);
  control->work = &storage->work;
  return control;
}

void DebugStack::destroy(DBGC_BLOCK* control) {
  RCB* rcb = control->rcb;
  DBGP_CHUNK* chunk = control->first_chunk->next;
  while (chunk != nullptr) {
    DBGP_CHUNK* next = chunk->next;
    free_run_unit_storage(rcb, chunk);
    chunk = next;
  }
  free_run_unit_storage(rcb, control);
}

void DebugStack::check_chunk(const DBGP_CHUNK* chunk) const {
  if (std::memcmp(chunk->eye_catcher, "DBGP", 4) != 0 || std::memcmp(chunk->trailer_mark, "EDBG", 4) != 0) {
    damaged(control_, DBGC_DAMAGED_CHUNK);
  }
}

void DebugStack::check(bool every_chunk) const {
  if (std::memcmp(control_->eye_catcher, "DBGC", 4) != 0) issue_and_end(control_->rcb->pcb, kMessageDamagedBlock);
  if (!every_chunk) {
    check_chunk(control_->current_chunk);
    return;
  }
  for (const DBGP_CHUNK* chunk = control_->first_chunk; chunk != nullptr; chunk = chunk->next) check_chunk(chunk);
}

bool DebugStack::push(int32_t code, PROGRAM_CONTROL_AREA* area, uint16_t argument) {
  DEBUG_WORK_RECORD* work = control_->work;
  DBGP_CHUNK* chunk = control_->current_chunk;
  work->saved_top = control_->top;
  DEBUG_NEST_ENTRY* top = step(control_->top, 1);
  auto at = reinterpret_cast<uintptr_t>(top);
  if (at < reinterpret_cast<uintptr_t>(chunk->first) || at > reinterpret_cast<uintptr_t>(chunk->trailer)) {
    internal_error(control_->rcb, kDetailStackOutside);
  }
  if (at == reinterpret_cast<uintptr_t>(chunk->trailer)) {
    DBGP_CHUNK* next = chunk->next;
    if (next != nullptr) {
      check_chunk(next);
    } else {
      next = static_cast<DBGP_CHUNK*>(run_unit_storage(control_->rcb, sizeof(DBGP_CHUNK)));
      if (next == nullptr) {
        issue(control_->rcb->pcb, kMessageNoMemory, {" COUNT "});
        return false;
      }
      prepare_chunk(next, chunk);
      chunk->next = next;
    }
    control_->current_chunk = next;
    top = next->first;
  }
  control_->top = top;
  // The entry below a copy: on an empty stack there is none to copy.
  bool had_entry = reinterpret_cast<uintptr_t>(work->saved_top) !=
                   reinterpret_cast<uintptr_t>(before_first(control_->first_chunk));
  if (code == DBUG_PUSH_NUMBER && had_entry) {
    *top = *work->saved_top;
    top->argument = argument;
  } else {
    *top = DEBUG_NEST_ENTRY{};
    top->control_area = area;
    if (code == DBUG_PUSH_NUMBER) top->argument = argument;
  }
  return true;
}

bool DebugStack::empty() const {
  return reinterpret_cast<uintptr_t>(control_->top) == reinterpret_cast<uintptr_t>(before_first(control_->first_chunk));
}

void DebugStack::pop() {
  // Popping an empty stack leaves it empty: the slot before the first entry
  // is the chunk's own header.
  if (empty()) return;
  DBGP_CHUNK* chunk = control_->current_chunk;
  auto at = reinterpret_cast<uintptr_t>(control_->top);
  if (at < reinterpret_cast<uintptr_t>(chunk->first) || at >= reinterpret_cast<uintptr_t>(chunk->trailer)) {
    internal_error(control_->rcb, kDetailStackOutside);
  }
  *control_->top = DEBUG_NEST_ENTRY{};
  DEBUG_NEST_ENTRY* top = step(control_->top, -1);
  if (reinterpret_cast<uintptr_t>(top) < reinterpret_cast<uintptr_t>(chunk->first) && chunk->previous != nullptr) {
    control_->current_chunk = chunk->previous;
    top = &chunk->previous->entries[DEBUG_NEST_SLOTS - 1];
  }
  control_->top = top;
}

}  // namespace runchecks
