// The code-table work buffers of the code-set conversions (pool 1).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct code_table_buffers {
  unsigned char* a;
  uint32_t a_size;
  unsigned char* b;
  uint32_t b_size;
};
// The current session's.
code_table_buffers& ses_code_tables();

}  // namespace debugengine
