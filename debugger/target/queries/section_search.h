// Where an absolute address lies: the module whose section ranges hold it,
// the section, and the program area within the section.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

enum : int32_t { kNoProgramArea = -4 };

// The first module (in list order) whose four ranges hold the address and
// the first present group that encloses it: 0, kTgtNoModule (address 0 or
// in no module), kTgtNoProgram (no group holds it), or kTgtSystemCall with
// detail 22500 when an absent group comes before the one that holds it.
int32_t tgt_find_section(lmentry* first, uint64_t address, lmentry** module, int32_t* section, int32_t* detail);

// The program area of the group that holds the address: 0, kNoProgramArea,
// or kTgtSystemCall with detail 22501 when the group has no areas.
int32_t tgt_find_program(const section_group& group, uint64_t address, const char** program_id, uint32_t* offset,
                         int32_t* detail);

}  // namespace dbgtarget
