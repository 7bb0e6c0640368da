// A numbered process lock of the runtime (QTR1SSYC) held for a scope, not
// taken in a single-thread run; for the entry libraries, which reach the
// core through the routine vector.
#pragma once

#include <cstdint>

#include "runtime/core/runcore.h"

namespace entries {

class ProcessLock {
 public:
  ProcessLock(PCB* pcb, int32_t number) : pcb_(pcb->single_thread != 0 ? nullptr : pcb), number_(number) {
    if (pcb_ != nullptr) pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, number_, nullptr);
  }
  ~ProcessLock() {
    if (pcb_ != nullptr) pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, number_, nullptr);
  }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

 private:
  PCB* pcb_;
  int32_t number_;
};

}  // namespace entries
