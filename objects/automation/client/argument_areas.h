// A COM call's arguments into a COBOL method's parameters and back
// (QTR9OCNV requests 20, 24 and 28): one data area holding every parameter
// and an array of their addresses, both from per-thread memory.
#pragma once

#include <cstdint>

#include "objects/automation/ole_requests.h"
#include "runtime/core/runcore.h"

namespace automation {

// The argument counts of the list and of the call differ.
inline constexpr int32_t kArgumentCountMismatch = -9;

int32_t arguments_into_area(PROGRAM_CONTROL_AREA* area, ARGUMENTS_CONVERSION_REQUEST& request);
int32_t area_into_arguments(PROGRAM_CONTROL_AREA* area, ARGUMENTS_CONVERSION_REQUEST& request);
void free_parameter_area(RCB* rcb, const AREA_RELEASE_REQUEST& request);

// The bytes a parameter takes in the area: its length (bits counted in
// bytes for a bit Boolean; at least a native reference for an object
// reference), rounded up so the next starts aligned for an address.
uint64_t parameter_room(const ITEM_ATTRIBUTE& attribute);

}  // namespace automation
