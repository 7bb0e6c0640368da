// Parked operands handed to a newly read unit: each one that applies to a
// program of the unit (or one of its entry names) is analysed again against
// the loaded program and given to the layer that parked it. The messages of
// each operand are not the running entry's: they become a setting error of
// the layer's category, which the stop record's LER carries.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Applies one analysed operand (its resolved records) under its ID.
using dfr_apply = void (*)(parsed_cmd* resolved, uint16_t id);

struct dfr_loading {
  uint16_t list;            // the deferred list kind (11, 12, 16)
  uint16_t category;        // the setting-error category
  bool errors_carry_id;     // false: the setting errors carry ID 0
  dfr_apply apply;
};

// Hands the unit's programs their parked operands, one at a time, until
// none is left. A memory shortage ends the running entry with -3.
void dfr_load_unit(const dfr_loading& loading, prg_node* root);

}  // namespace debugengine
