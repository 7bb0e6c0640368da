// SWEEPER, a class deriving from YJBASE whose SWEEP-SESSION counts its runs,
// notes the program that invoked it and, while `sweeper_raises` is set,
// RAISEs the object itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "objects/units/unit_exports.h"
#include "runtime/core/objects/object_blocks.h"

UNIT_EXPORT CLASS_BLOCK* _SWEEPER_FACTORY(void);
UNIT_EXPORT intptr_t sweeper_sweep_session(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__SWEEPER__ENTRY_SWEEP-SESSION");

namespace web_testing {
inline std::atomic<int> sweeper_sweeps{0};
inline std::atomic<bool> sweeper_raises{false};
// The name of the program whose INVOKE ran the last sweep.
inline std::mutex sweeper_lock;
inline std::string sweeper_invoker;
inline std::string last_sweep_invoker() {
  std::lock_guard held(sweeper_lock);
  return sweeper_invoker;
}
}  // namespace web_testing
