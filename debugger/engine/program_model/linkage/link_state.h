// LINK's storage in the debuggee: one entry per linked base and
// activation, newest first (pool 1).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct link_entry;

struct link_state {
  link_entry* entries;
};
// The current session's.
link_state& ses_link();

}  // namespace debugengine
