// What a stopped thread finds at its address: the record the step machine
// splits into steps.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The point kinds present at a stop location (bit n for point kind n) and
// their data (slot n for kind n).
struct pnt_hit {
  void* program;
  uint32_t section;
  uint32_t offset;
  uint32_t kinds;
  void* data[19];
};

// 1 found, 0 when no point table entry matches.
int pnt_lookup(uint32_t thread, const tgt_location* location, pnt_hit* hit);
// The handler of one point kind at a stop: 1 report, 0 go on.
int pnt_handle(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt);

}  // namespace debugengine
