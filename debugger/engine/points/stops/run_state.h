// Run control: the debuggee's threads, the stop now reported and what may
// follow it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct thr_table;
struct EVT;
struct CCD;

// A thread-event report hook: (thread event number, thread).
using report_hook = void (*)(uint16_t event, uint32_t thread);
inline constexpr int kReportHooks = 7;

struct run_state {
  thr_table* threads;  // the debuggee's threads (pool 3)
  EVT* evt;            // the caller's EVT while a run is in progress
  const CCD* ccd;      // the subcommands valid now
  uint8_t last_type;   // the last EVT reported by a run
  uint8_t last_flags;
  uint16_t last_detail;
  uint16_t last_datum;
  uint8_t flags;  // bit 0: runtime requests possible now
  report_hook report_hooks[kReportHooks];
  uint32_t mode;  // DBQ_MODE's value, handed to every continue
  uint8_t
      rerun_keep;  // DBQ_RRUN's CANCEL bits: 0 breakpoints, 1 count points, 2 flow trace, 3 data traces, 4 data checks
};
// The current session's.
run_state& ses_run();

}  // namespace debugengine
