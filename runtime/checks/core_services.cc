/*
 * Gives the debugging aids messages, process locks, memory, option lookups and abnormal ends by
 * calling routines through the PCB's vector. A failed check issues its message and then ends the
 * run with the message number as its code; an internal error stores its detail in the run unit
 * before it ends the run. Memory requests report a shortage as null instead, which callers must
 * test.
 */
#include "runtime/checks/core_services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace runchecks {
namespace {

// The message service takes up to six inserts here.
void issue_through(MessageRoutine routine, PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts,
                   int32_t kind = 1) {
  const char* list[6] = {};
  int32_t count = 0;
  for (const char* insert : inserts) {
    // A seventh insert and those after it are dropped; unused places stay null.
    if (count < 6) list[count++] = insert;
  }
  routine(pcb, number, kind, count, list[0], list[1], list[2], list[3], list[4], list[5]);
}

}  // namespace

ProcessLock::ProcessLock(PCB* pcb, int32_t number) : pcb_(pcb), number_(number) {
  // held_ stays false here, so the later release sends no unlock for a lock that was not taken.
  if (pcb_->single_thread == 1) return;
  uint32_t status = 0;
  pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, number_, &status);
  held_ = true;
}

ProcessLock::~ProcessLock() { release(); }

void ProcessLock::release() {
  if (!held_) return;
  // Cleared before the unlock call, so an early release followed by the destructor unlocks once.
  held_ = false;
  uint32_t status = 0;
  pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, number_, &status);
}

void issue(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts, int32_t kind) {
  issue_through(pcb->vector.QTR1MESS, pcb, number, inserts, kind);
}

void issue_utf8(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts) {
  issue_through(pcb->vector.QTR1MESM, pcb, number, inserts);
}

void issue_and_end(PCB* pcb, uint32_t number) {
  issue(pcb, number, {});
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

void abnormal_end(PCB* pcb, int32_t kind, int32_t code) {
  pcb->vector.QTR1ABND(pcb, kind, code);
  // The routine must not return: it ends the run or leaves by an exception. Coming back here would
  // be undefined behaviour.
  __builtin_unreachable();
}

void internal_error(RCB* rcb, int32_t detail) {
  rcb->internal_error_detail = static_cast<uint16_t>(detail);
  abnormal_end(rcb->pcb, 0, kInternalError);
}

void unknown_request() {
  PCB* pcb = QTR1PCBD();
  // A thread without a run unit has no place for the detail, so it gets the plain 899.
  if (RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY)) internal_error(rcb, kDetailBadRequest);
  abnormal_end(pcb, 0, kInternalError);
}

std::optional<std::string> option_value(PCB* pcb, const char* name) {
  constexpr int32_t kValueBytes = 256;
  if (pcb->vector.QTR1AENV == nullptr) return std::nullopt;
  std::string value(kValueBytes, '\0');
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, name, value.data(), static_cast<int32_t>(std::strlen(name)),
                                        kValueBytes, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  if (length < 0) return std::nullopt;
  // The service may report more than fits: a length of 300 yields the 256 bytes that were stored.
  // A length of 0 is an option set to an empty value, which differs from nullopt.
  value.resize(static_cast<size_t>(std::min(length, kValueBytes)));
  return value;
}

void* run_unit_storage(RCB* rcb, size_t size) {
  void* block = nullptr;
  uint32_t request = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;
  if (rcb->pcb->vector.QTR1TMEM(rcb, request, &block, static_cast<uint32_t>(size)) != 0) return nullptr;
  return block;
}

void free_run_unit_storage(RCB* rcb, void* block) {
  if (block != nullptr) rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
}

void* process_storage(PCB* pcb, size_t size) {
  void* block = nullptr;
  uint32_t request = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;
  if (pcb->vector.QTR1MEMO(pcb, request, &block, static_cast<uint32_t>(size)) != 0) return nullptr;
  return block;
}

void free_process_storage(PCB* pcb, void* block) {
  if (block != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
}

// A damaged control area or run unit cannot be trusted for its PCB: the
// process's own is used.
void check_control_area(const PROGRAM_CONTROL_AREA* area) {
  // The mark is compared before area->rcb is read, because a damaged area's pointer may lead
  // anywhere.
  if (std::memcmp(area->mark, "LIA", 3) != 0) issue_and_end(QTR1PCBD(), kMessageBadControlArea);
  check_run_unit(area->rcb);
}

void check_run_unit(const RCB* rcb) {
  if (rcb == nullptr || std::memcmp(rcb->eye_catcher, "RCB", 3) != 0) issue_and_end(QTR1PCBD(), kMessageBadRunUnit);
}

std::string hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace runchecks
