// The front end's procedures, handed over at session start.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct caller_procedures {
  conversion_procedures conversions;  // the caller's three conversions
  alloc_procedure alloc;              // serves pool 5
  message_procedure message;
  prompt_procedure prompt;  // the caller's directory prompt
};
// The current session's.
caller_procedures& ses_caller();

}  // namespace debugengine
