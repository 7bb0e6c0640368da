// Data of the current stop (pool 3).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct tgt_location;
struct stmt_pos;

struct current_stop {
  uint64_t* address;       // absolute address of the stop, when not 0
  tgt_location* location;  // copy of the stop location, when it names a module and a program
  uint16_t module_id;
  uint16_t unit_ordinal;
  uint16_t language;
  stmt_pos* positions;
  uint16_t item_flags;
  uint32_t generation;
  void* program;  // program node where the thread stands, or null
};
// The current session's.
current_stop& ses_stop();

}  // namespace debugengine
