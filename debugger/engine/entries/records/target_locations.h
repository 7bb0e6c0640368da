// Target locations (tgt_location, debugengine.h): a place in the debuggee
// by module, program section and offset, and as an absolute address. The
// location owns copies of its texts, made in the pool it was filled in.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

void loc_zero(tgt_location* location);
// Copies each non-null text into `pool`: 1; a failed copy clears the
// location (the copies made are freed) and gives 0.
int loc_fill(tgt_location* location, uint16_t pool, const counted_text* module, const counted_text* section,
             const counted_text* third, uint32_t offset, uint64_t address);
int loc_fill_from(tgt_location* location, uint16_t pool, const tgt_location* source);
// A new location in `pool`, filled; null when the block or a copy fails.
tgt_location* loc_new(uint16_t pool, const counted_text* module, const counted_text* section,
                      const counted_text* third, uint32_t offset, uint64_t address);
tgt_location* loc_copy(uint16_t pool, const tgt_location* location);
// Frees the texts present, then zeroes all five fields.
void loc_clear(tgt_location* location);
void loc_free(tgt_location* location);

}  // namespace debugengine
