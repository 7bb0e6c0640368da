// Finding a request's internal area from its work area without trusting
// what the work area says: the heap and the address must be ones this
// library handed out and still holds.
#pragma once

#include "web/websub.h"

namespace websub {

// The internal area hung on the work area, whatever WBSUB_AREA_STATE says;
// null when there is none or the work area names memory the library did
// not hand out (a damaged or stale work area).
WBSUB_INTERNAL_AREA* attached_area(const WBSUB_WORK_AREA* work);
// The internal area when the request may use it (WBSUB_AREA_STATE "1").
WBSUB_INTERNAL_AREA* usable_area(const WBSUB_WORK_AREA* work);

// The binding's ID_HEADER: its tag blank-padded to 24 bytes.
void fill_binding_tag(char (&tag)[24]);

}  // namespace websub
