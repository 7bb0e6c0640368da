// A failed COM call of *OLE: an *OLE-EXCEPTION object is made from its
// result and exception information and raised to the calling program; when
// the program does not handle it, message 930 ends the run.
#pragma once

#include <cstdint>

#include "objects/automation/client/ole_reports.h"
#include "platform/com/dispatch_call.h"

namespace automation {

// `info` may be null; its strings pass to the exception object. Returns
// kReported when the program handled the exception.
int32_t report_com_error(Reporter& report, uint32_t result, platform::com::ExceptionInfo* info);

}  // namespace automation
