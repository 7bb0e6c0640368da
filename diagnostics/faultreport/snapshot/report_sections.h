// The report's sections for one event, in their fixed order, each switched
// by its "OutputInfo" position.
#pragma once

#include "diagnostics/faultreport/snapshot/debuggee_access.h"

namespace faultreport {

// With `first_report` clear nothing is written. 0, or a failure the caller
// treats as memory shortage.
int32_t write_report_sections(const FailureEvent& event, bool first_report);

}  // namespace faultreport
