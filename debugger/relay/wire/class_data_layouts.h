// The class data of an object on the wire: CDL, the items DBQ_GCDL read
// in an object's part of a class.
#pragma once

#include "debugger/relay/wire/record_layouts.h"

namespace dbgrelay {

// A 16-bit count, entries of 20 bytes: section code, name-only flag, then
// the item's DNM, ONM and data block (in the DAT form: its first word its
// size) as tails, and the status.
const record_layout& cdl_layout();

}  // namespace dbgrelay
