// The call path of the selected thread for DBQ_CALS: its program
// activations and other frames, innermost first, each with its program and
// statement.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The path in the caller's memory, null when it is empty: 1, or 0 on
// memory shortage.
int cals_build(CLS** out);

}  // namespace debugengine
