// The detail code of a forms engine's two-character status: a class of two
// characters followed by the engine's two, the class also becoming the
// status at status-area offset 54.
#pragma once

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {

void dispatch_status_from_engine(PSCA* psca, const char engine_status[2]);

}  // namespace presdispatch
