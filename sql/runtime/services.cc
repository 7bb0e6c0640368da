/*
 * Wraps the runtime's routine vector for the rest of the library: request set-up, messages that
 * end the run, memory and locks. Fatal paths issue their message and then pass through
 * end_run_silently, so callers need no error handling after them. The memory functions use the
 * same path when nothing can be had.
 */
#include "sql/runtime/services.h"

#include <cstdio>

namespace embsql {

namespace {

// Gives null for a missing control block as well as a missing area, so both flag readers fall back
// to false or 0.
const PROGRAM_CONTROL_AREA* control_area(const RCB* rcb) {
  return rcb != nullptr ? static_cast<const PROGRAM_CONTROL_AREA*>(rcb->program_control_area) : nullptr;
}

}  // namespace

bool Request::wide() const {
  const auto* area = control_area(rcb);
  return area != nullptr && (area->method_flags & PCA_UTF16_SQL) != 0;
}

uint8_t Request::national_flags() const {
  const auto* area = control_area(rcb);
  return area != nullptr ? area->national_flags : 0;
}

// Here `rcb` and its `pcb` must not be null, as both are read unchecked.
Request request_of(RCB* rcb, SqlStatementBlock* block) {
  Request request;
  request.rcb = rcb;
  request.pcb = rcb->pcb;
  request.process = static_cast<SqlProcessState*>(rcb->pcb->embedded_sql);
  request.thread = static_cast<SqlThreadState*>(rcb->embedded_sql[0]);
  request.block = block;
  return request;
}

// QTR1ABND must not return: the compiler is told that nothing follows it.
void end_run_silently(PCB* pcb, int32_t code) {
  pcb->vector.QTR1ABND(pcb, 0, code);
  __builtin_unreachable();
}

void end_run(PCB* pcb, uint32_t message) {
  pcb->vector.QTR1MESS(pcb, message, 0, 0);
  end_run_silently(pcb, static_cast<int32_t>(message));
}

void end_run(PCB* pcb, uint32_t message, const char* insert) {
  pcb->vector.QTR1MESS(pcb, message, 0, 1, insert);
  end_run_silently(pcb, static_cast<int32_t>(message));
}

// The longest text, "CODE=0x" with eight hex digits and the NUL, takes 16 of the 24 bytes; error
// 1113 gives "CODE=0x459".
void conversion_failed(PCB* pcb, uint32_t error) {
  char code[24];
  std::snprintf(code, sizeof code, "CODE=0x%x", error);
  pcb->vector.QTR1MESS(pcb, kConversionMessage, 0, 2, "U", code);
  end_run_silently(pcb, static_cast<int32_t>(kConversionMessage));
}

void characters_substituted(PCB* pcb) { pcb->vector.QTR1MESS(pcb, kConversionMessage, 0, 2, "E", ""); }

void* process_memory(PCB* pcb, size_t size) {
  void* block = nullptr;
  // Exhaustion comes back as a null block instead of ending the run inside the service, so that
  // message 370 is issued here. The size is passed in 32 bits and must fit them.
  if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, static_cast<uint32_t>(size)) != 0 ||
      block == nullptr) {
    end_run(pcb, kMemoryMessage);
  }
  return block;
}

void free_process_memory(PCB* pcb, void* block) {
  if (block != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
}

void* thread_memory(RCB* rcb, size_t size) {
  void* block = nullptr;
  if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block,
                                static_cast<uint32_t>(size)) != 0 ||
      block == nullptr) {
    end_run(rcb->pcb, kMemoryMessage);
  }
  return block;
}

// Null is accepted, which lets renew_work_buffer free a block it may not have yet. The caller's
// own pointer is not cleared.
void free_thread_memory(RCB* rcb, void* block) {
  if (block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
}

void lock_object(PCB* pcb, int32_t code, void** holder) {
  pcb->vector.QTR1DSYC(reinterpret_cast<intptr_t>(pcb), code, reinterpret_cast<intptr_t>(holder), 0, 0, 0, 0, 0);
}

// Takes do not nest: a second one does nothing, and a single release gives the lock back. In a
// single-thread run held() stays false, so release() makes no call either.
void SqlLock::take() {
  if (held_ || pcb_->single_thread != 0) return;
  pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, LOCK_SQL_LIBRARY, nullptr);
  held_ = true;
}

void SqlLock::release() {
  if (!held_) return;
  held_ = false;
  pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, LOCK_SQL_LIBRARY, nullptr);
}

}  // namespace embsql
