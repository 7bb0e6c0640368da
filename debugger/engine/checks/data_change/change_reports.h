// What a change of the debuggee's data, or of a thread's debugging state,
// fired: every data check evaluated again into a DCE, and every data trace
// into a DTE, in the caller's memory.
#pragma once

#include <cstdint>

#include "debugger/engine/checks/data_checks/data_checks.h"

namespace debugengine {

struct change_reports {
  DCE** dce;
  void** dte;
};

// Both outputs null, then the traces and checks of `thread`, or of every
// thread when null, evaluated: 1, or 0 on memory shortage.
int chg_evaluate_reports(const uint32_t* thread, const change_reports& out);

}  // namespace debugengine
