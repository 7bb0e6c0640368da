// The back trace: the flow trace's records handed to the front end newest
// first, a requested number at a time, from a position that moves
// backwards ("-") and forwards ("+") until END or the next run ends it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct ftr_entry;

// Unit 0 every record, 1 only named ones; a count of 0 is 65535. 1 done, 0
// refused with a message queued.
int bktr_run(const parsed_cmd* command, uint16_t unit, uint16_t count, FTR** out);
// Ends the back trace (nothing when none is started).
void bktr_reset();

}  // namespace debugengine
