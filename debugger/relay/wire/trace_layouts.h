// The data trace records on the wire: DTE, the traces whose value a stop,
// a change of data or a change of a thread's debugging fired.
#pragma once

#include "debugger/relay/wire/record_layouts.h"

namespace dbgrelay {

// A 32-bit count, entries of 40 bytes: ID, state, thread, the trace's
// program name record, its generation, then DNM, ONM and DAT of the item's
// image and its data, a block of the DAT's data length sent only when the
// entry's DAT is there.
const record_layout& dte_layout();

}  // namespace dbgrelay
