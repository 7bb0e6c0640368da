// The order of a whole run of the report program: the state, the system
// and the language, the command line, the mode (list, attach without area,
// no-response with its confirmation, error report, watch), the snapshot and
// the result; every fatal error comes back to one recovery point here,
// which cleans up and ends with the exit code the state holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "diagnostics/faultreport/notice/result_notice.h"

namespace faultreport {

struct RunSteps {
  SnapshotOutcome (*snapshot)();
  void (*task_list)();
  void (*end_session)();
};

// The steps of the program itself.
RunSteps program_steps();

// Runs the program for its whole command line (its own name first); the
// exit code.
int32_t run_fault_report(std::u16string_view command_line, const RunSteps& steps);

}  // namespace faultreport
