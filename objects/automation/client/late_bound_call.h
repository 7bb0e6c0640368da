// A late-bound call of an automation object's member (*OLE): the member
// found by name (or given by a bound call), the USING items passed as
// variants (by reference for a method or a property read, so the server
// can change them and the change is written back), the result stored into
// the RETURNING item.
#pragma once

#include <cstdint>

#include "objects/automation/client/ole_reports.h"
#include "platform/com/com_objects.h"

namespace automation {

int32_t late_bound_call(Reporter& report, const INVOKE_REQUEST& request, platform::com::Dispatch* object);

}  // namespace automation
