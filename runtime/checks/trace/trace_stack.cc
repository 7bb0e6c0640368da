/*
 * Keeps a stack of trace entries in a chain of fixed-size chunks that hangs off one control block.
 * create builds the block with one empty chunk, push and pop work on current_chunk, and destroy
 * releases the whole chain. A chunk emptied by pop stays linked and push uses it again, so going
 * back and forth over a chunk boundary does not allocate each time. TraceStack itself holds just a
 * pointer to the block, so objects over the same block share one stack.
 */
#include "runtime/checks/trace/trace_stack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/time/local_time.h"
#include "runtime/checks/core_services.h"

namespace runchecks {
namespace {

constexpr uint16_t kControlLength = 48;
constexpr uint16_t kChunkLength = 3340;

TRCP_CHUNK* new_chunk(RCB* rcb, TRCP_CHUNK* previous) {
  auto* chunk = static_cast<TRCP_CHUNK*>(run_unit_storage(rcb, sizeof(TRCP_CHUNK)));
  if (chunk == nullptr) return nullptr;
  std::memcpy(chunk->eye_catcher, "TRCP", 4);
  chunk->length = kChunkLength;
  // top is the index of the last used entry, so -1 marks an empty chunk.
  chunk->top = -1;
  chunk->previous = previous;
  std::memcpy(chunk->trailer, "ERCP", 4);
  return chunk;
}

}  // namespace

TRCC_BLOCK* TraceStack::create(RCB* rcb) {
  auto* control = static_cast<TRCC_BLOCK*>(run_unit_storage(rcb, sizeof(TRCC_BLOCK)));
  if (control == nullptr) return nullptr;
  control->length = kControlLength;
  std::memcpy(control->eye_catcher, "TRCC", 4);
  control->rcb = rcb;
  control->error_letter = 'N';
  control->unused_letter = 'N';
  control->file_letter = 'U';
  platform::os::LocalTime now = platform::os::local_time_now();
  char stamp[24];
  // The remainders hold every field to its width, which fixes the offsets used below: ten
  // characters of date, then eight of time from offset 10.
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u%02u:%02u:%02u", now.year % 10000u, now.month % 100u,
                now.day % 100u, now.hour % 100u, now.minute % 100u, now.second % 100u);
  std::memcpy(control->date, stamp, 10);
  std::memcpy(control->time, stamp + 10, 8);
  TRCP_CHUNK* chunk = new_chunk(rcb, nullptr);
  if (chunk == nullptr) {
    free_run_unit_storage(rcb, control);
    return nullptr;
  }
  control->first_chunk = control->current_chunk = control->newest_chunk = chunk;
  return control;
}

void TraceStack::destroy(TRCC_BLOCK* control) {
  RCB* rcb = control->rcb;
  for (TRCP_CHUNK* chunk = control->first_chunk; chunk != nullptr;) {
    // next is read before the chunk is freed. Following it from the first chunk also reaches
    // emptied chunks past current_chunk.
    TRCP_CHUNK* next = chunk->next;
    free_run_unit_storage(rcb, chunk);
    chunk = next;
  }
  free_run_unit_storage(rcb, control);
}

void TraceStack::check(bool every_chunk) const {
  PCB* pcb = control_->rcb->pcb;
  if (std::memcmp(control_->eye_catcher, "TRCC", 4) != 0) issue_and_end(pcb, kMessageDamagedBlock);
  for (const TRCP_CHUNK* chunk = every_chunk ? control_->first_chunk : control_->current_chunk; chunk != nullptr;
       chunk = every_chunk ? chunk->next : nullptr) {
    if (std::memcmp(chunk->eye_catcher, "TRCP", 4) != 0) issue_and_end(pcb, kMessageDamagedBlock);
  }
}

bool TraceStack::push(PROGRAM_CONTROL_AREA* area, uint16_t kind, std::string_view name, uint8_t encoding) {
  TRCP_CHUNK* chunk = control_->current_chunk;
  // With ten slots, top 9 means full: the eleventh push lands in slot 0 of the following chunk.
  // current_chunk changes only once that chunk exists, so a failed push leaves the stack as it
  // was.
  if (chunk->top >= TRACE_NEST_SLOTS - 1) {
    TRCP_CHUNK* next = chunk->next;
    if (next == nullptr) {
      next = new_chunk(control_->rcb, chunk);
      if (next == nullptr) {
        issue(control_->rcb->pcb, kMessageNoMemory, {"TRACE"});
        return false;
      }
      chunk->next = next;
      control_->newest_chunk = next;
    }
    next->top = -1;
    control_->current_chunk = chunk = next;
  }
  TRACE_NEST_ENTRY& entry = chunk->entries[++chunk->top];
  entry.control_area = area;
  entry.kind = kind;
  size_t length = std::min(name.size(), sizeof entry.name);
  std::memcpy(entry.name, name.data(), length);
  entry.name_length = static_cast<uint16_t>(length);
  entry.encoding = encoding;
  return true;
}

void TraceStack::pop() {
  TRCP_CHUNK* chunk = control_->current_chunk;
  if (chunk->top < 0) return;  // empty: nothing to pop
  // Stepping back at once keeps the rule that current_chunk is empty only when it is the first
  // chunk; top() relies on it and looks in no other.
  if (--chunk->top == -1 && chunk->previous != nullptr) control_->current_chunk = chunk->previous;
}

const TRACE_NEST_ENTRY* TraceStack::top() const {
  const TRCP_CHUNK* chunk = control_->current_chunk;
  return chunk->top < 0 ? nullptr : &chunk->entries[chunk->top];
}

const TRACE_NEST_ENTRY* TraceStack::program_below_top() const {
  for (const TRCP_CHUNK* chunk = control_->current_chunk; chunk != nullptr; chunk = chunk->previous) {
    for (int i = chunk->top; i >= 0; --i) {
      if (chunk->entries[i].kind == TRACE_ENTRY_PROGRAM) return &chunk->entries[i];
    }
  }
  return nullptr;
}

}  // namespace runchecks
