// The lmntxt entries handed to the engine in dbginf's loadno/lmntxtpp: a
// chain (newest first) while the list is built, then an array.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// A new entry at the head of the chain, with copies of the texts and the
// code range of `module` (0 and 0 for none); false when no memory.
bool push_lmntxt(lmntxt** chain, const char* load_name, const char* directory, const lmentry* module);
lmntxt* find_lmntxt(lmntxt* chain, const char* load_name);
uint32_t count_lmntxt(const lmntxt* chain);
// The chain as an array (each entry's chain pointer cleared; the chain is
// left empty); null when no memory, the chain then unchanged.
lmntxt** lmntxt_array(lmntxt** chain);
void free_lmntxt_array(lmntxt** entries, uint32_t count);
void free_lmntxt_chain(lmntxt* chain);

}  // namespace dbgtarget
