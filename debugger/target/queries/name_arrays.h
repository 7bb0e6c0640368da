// The name arrays that dbqrobjc and dbqrpgid hand out in dbginf.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

void free_text_array(char** texts, uint32_t count);
// Frees both arrays of `info` and clears their counts.
void free_name_arrays(dbginf* info);

}  // namespace dbgtarget
