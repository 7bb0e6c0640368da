// Letting a traced process go on untraced: after a failed attach, and at
// the end of an attach that detaches.
#pragma once

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Lifts every breakpoint byte (the table's, the temporaries, the linker
// hook), stops every thread and lets each go with the signal it was
// stopped for: the process runs on as it would have without the debugger.
void tgt_let_process_go(dbginf* info);

}  // namespace dbgtarget
