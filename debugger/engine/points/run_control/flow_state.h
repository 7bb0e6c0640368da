// The flow trace and statement notification (points/run_control/flow_trace.h).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct ftr_block;

// Flow flags.
inline constexpr uint8_t kNotifying = 0x01;   // statement notification is on
inline constexpr uint8_t kCollecting = 0x02;  // the trace buffer exists
inline constexpr uint8_t kWrapped = 0x04;     // the buffer has wrapped

struct flow_state {
  uint8_t flags;         // kNotifying, kCollecting, kWrapped
  uint16_t keep;         // entries to keep
  uint64_t written;      // entries written since the buffer was made
  ftr_block* newest;     // the buffer's newest block
  uint32_t start_depth;  // call depth when notification was switched on
};
// The back trace over it (points/run_control/back_trace.h).
struct back_trace_state {
  ftr_block* block;  // the position: a block and an index in it; null none
  uint32_t index;
  uint64_t consumed;  // records consumed backwards from the newest
  uint8_t started;
  uint32_t depth;  // call depth of the last record returned; 0 none
};
// The current session's.
flow_state& ses_flow();
back_trace_state& ses_back_trace();

}  // namespace debugengine
