// Data checks: the entries set, newest first (pool 1), the last
// subcommand ID handed out, and the data moment.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct dchk_entry;

struct data_check_list {
  dchk_entry* entries;
  uint16_t last_id;
  // Advanced whenever the debuggee's data, frames or units may have
  // changed (a front-end call, a run, a switch point, a module event, a
  // memory write or a procedure run in the debuggee): a check record
  // evaluated at the current value gives the same answer again.
  uint32_t moment;
};
// The current session's.
data_check_list& ses_checks();

}  // namespace debugengine
