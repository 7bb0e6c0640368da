// Reading one translation unit whose areas are in memory: its program
// records, its sections, the merge of the first program record into the
// root and the nesting of the others, and the upgrade of an old-form unit.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct unit_result {
  bool usable;
  bool id_known;    // when not usable: the failing program's ID is known
  int16_t failing_id;
};

// Reads the unit of `root` (areas read, version set) with the file's
// version. A unit that is not usable is left whole for the caller to free.
// Without `build_scopes` the chain of statement scopes is not built, and a
// scope left open at the end of the statements is no fault.
unit_result dbi_read_unit(prg_node* root, uint32_t version, bool build_scopes = true);

}  // namespace debugengine
