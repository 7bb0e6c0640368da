// Who calls a loaded access method: an RCB (whose PCB is taken), or, at the
// end of the runtime, no RCB with the PCB as the sixth argument or (from the
// core's process end) as the first.
#pragma once

#include <stdint.h>

#include <cstring>

#include "runtime/core/runcore.h"

namespace access_methods {

struct AccessCaller {
  PCB* pcb = nullptr;
  RCB* rcb = nullptr;
};

inline AccessCaller access_caller(void* first, intptr_t sixth) {
  if (first == nullptr) return {reinterpret_cast<PCB*>(sixth), nullptr};
  if (std::memcmp(static_cast<const PCB*>(first)->eye_catcher, "PCB", 4) == 0) return {static_cast<PCB*>(first), nullptr};
  auto* rcb = static_cast<RCB*>(first);
  return {rcb->pcb, rcb};
}

// An argument word as the pointer the request gives it.
template <typename T>
T* as(intptr_t word) {
  return reinterpret_cast<T*>(word);
}

}  // namespace access_methods
