// Data traces: the entries set, newest first (pool 1), and the last
// subcommand ID handed out.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct dtr_entry;

struct data_trace_list {
  dtr_entry* entries;
  uint16_t last_id;
};
// The current session's.
data_trace_list& ses_traces();

}  // namespace debugengine
