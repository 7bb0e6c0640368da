// The exception report box, shown for a reported signal when bit 0 of the
// debugger's "@@@QDI_DEBUG_MODE@@@" (a hexadecimal number) is set.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

bool tgt_debug_mode_box_wanted();
// Shows the box for the address (nothing for 0 or an address in no module).
void tgt_exception_box(dbginf* info, uint64_t address);

}  // namespace dbgtarget
