// The code classes of two descriptors brought together before a move
// (mode other than 1) or a comparison (mode 1): a literal takes on the code
// set of the item it meets, and national items kept in the opposite byte
// order are marked for a group they meet.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Adjusts both code classes in place; always 0. A class outside the 18
// code classes is an internal error.
uint16_t cnv_check_compat(item_desc* first, item_desc* second, uint16_t mode);

}  // namespace debugengine
