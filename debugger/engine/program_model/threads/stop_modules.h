// The module list a module-load or module-unload stop carries (stop data
// of kinds 5 and 6): one record per module of the event, in its order, all
// in one pool with the texts copied.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct stop_module {
  stop_module* next;
  counted_text* load_name;
  counted_text* load_name_copy;
  counted_text* path_name;
  uint64_t text_start;
  uint64_t text_end;
};

// The records of a module table in its order, in `pool`. A memory
// shortage frees what was built and ends the call with -3.
stop_module* stop_modules_build(uint32_t count, lmntxt* const* table, uint16_t pool);
// Frees the records and their texts.
void stop_modules_free(stop_module* first);

}  // namespace debugengine
