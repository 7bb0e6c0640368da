// The call path of the selected thread for DBQ_CALS: its program
// activations and other frames, innermost first, each with its program and
// statement.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// One entry (caller's memory); the original's 40-byte SPO is native here.
struct CLS_ENTRY {
  uint16_t kind;  // 1 activation statement, 2 where control stands, 100-104 and 200-205 other frames, 300 a mark
  uint8_t zero_1[18];
  uint16_t module_id;
  uint16_t unit_id;
  uint16_t language;
  uint16_t zero_2;
  SPO statement;
  uint32_t generation;
  uint32_t zero_3;
};
using CLS = counted_list<CLS_ENTRY>;

// The path in the caller's memory, null when it is empty: 1, or 0 on
// memory shortage.
int cals_build(CLS** out);

}  // namespace debugengine
