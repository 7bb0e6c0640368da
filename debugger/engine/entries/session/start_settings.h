// What a session start fixed: the maxima of points, the start switches,
// the start request and the debug information directories.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct start_request;

struct start_settings {
  uint16_t max_breakpoints;   // 0: no limit
  uint16_t max_count_points;  // 0: no limit
  uint16_t switches;          // the start switches (kCodeSwitch, kSwitchCodeSetBuffers and the rest)
  uint16_t switch_0400;       // 1 when start switch 0x0400 is set
  start_request* request;     // pool 3, from the start to the session end
  char** dbi_dirs;            // debug information directories, null-ended (pool 3); may be null
  uint16_t attached;          // 1 from an attach until the first event takes it
};
// The current session's.
start_settings& ses_start();

}  // namespace debugengine
