// Data traces and data checks waiting for their program (pool 1).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct chk_item;

struct pending_state {
  chk_item* lists[2];  // list kinds 14 and 15
};
// The current session's.
pending_state& ses_pending();

}  // namespace debugengine
