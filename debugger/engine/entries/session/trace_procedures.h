// The entries of the optional trace library; logging is on while
// `library` is not null.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct trace_procedures {
  void* library;
  trace_logfile_procedure logfile;
  trace_logging_procedure logging;
  trace_cleartime_procedure cleartime;
  trace_checktime_procedure checktime;
};
// The current session's.
trace_procedures& ses_trace();

}  // namespace debugengine
