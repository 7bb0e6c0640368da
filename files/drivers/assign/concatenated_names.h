// The physical files of a concatenated file (ASSIGN option CONCAT): the
// names of the CONCAT(...) list behind the file name in its name block go,
// one each, into the access paths the sequential driver prepared for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

namespace recdrivers {

// Puts the n-th name of the file's list into the control area of units[n]
// (UTF-16, its length in bytes in the ACB's ASSIGN-text length); 0, or -1
// when a name cannot be converted (an empty name included). Nothing is done
// for a file without the CONCAT option.
int32_t place_concatenated_names(PCB* pcb, const FileControlBlock* file, ACB* const* units, size_t count);

}  // namespace recdrivers
