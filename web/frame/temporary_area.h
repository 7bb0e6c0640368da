// Reports made while a request has no usable internal area of its own
// (WBSUB_REPORT_TEMPORARY): a temporary internal area of the calling thread
// is hung on the work area for the report and taken off again, so that the
// report reads the product's language and the trace settings as a request
// would, and the work area's own fields come back as they were.
#pragma once

#include <cstdint>
#include <functional>

#include "web/websub.h"

namespace websub {

void report_temporary(WBSUB_WORK_AREA* work, int32_t code);
// Runs `body` with a temporary internal area hung on `work` (the product's
// kinds, the run unit's code, trace settings to be read), then takes it off
// again: false, without running it, when no area could be had.
bool with_temporary_area(WBSUB_WORK_AREA* work, const std::function<void(WBSUB_INTERNAL_AREA*)>& body);
void trace_temporary(WBSUB_WORK_AREA* work, const char* text, int32_t severity);

// The parts of a new internal area that come from the runtime (WBSUB_INIT
// step 8): the product kind and the default item kind. False when the
// product information is not available.
bool set_product_kinds(WBSUB_INTERNAL_AREA* area, int32_t runtime_code);

}  // namespace websub
