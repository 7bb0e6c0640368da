// The destinations the dispatcher drives itself, one entry for all four
// operations each (the operation is the PSCA's), and those it opens through
// the file's routine table or a job object.
#pragma once

#include "print/files/presdispatch/dispatch_internal.h"
#include "print/files/presdispatch/library_binding.h"

namespace presdispatch {

// The message queue adapter (DestinationState 3, type "ZUB").
int32_t queue_adapter(PSCA** cell);
// The VQM adapter (DestinationState 12, type "VQM").
int32_t vqm_adapter(PSCA** cell);
// The forms destinations (DestinationState 1).
int32_t forms_destination(PSCA** cell);

// QOLN, the inter-application client and VRKE: bound, their routines in the
// file's routine table, then its open routine called.
int32_t open_through_routine_table(PSCA** cell, BindingIndex which);

// The job destinations at OPEN of a presentation file.
// The print starter and callback library probes (single-threaded processes
// while nothing is bound); then, when one of them serves the process, the
// OPEN through it. `served` tells whether it did.
int32_t open_job_destination(PSCA** cell, bool& served);
// The job check library (word "ZELDNET").
int32_t open_job_check(PSCA** cell);
// READ, WRITE and CLOSE through the file's job object.
int32_t job_operation(PSCA** cell);

}  // namespace presdispatch
