// Hook slots whose export is an indirect function (the forwarder of this
// system): the slot holds the resolver, and what it stands for is known
// only by running the resolver in the debuggee. On x86-64 a resolver takes
// no argument and answers the code's address.
#pragma once

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Runs the resolver of every flagged slot on the stopped `thread` and puts
// the code's address into the slot, clearing its flag. Called once at the
// end of a start or an attach, when the program's modules are relocated.
// A slot whose resolver does not come back, or answers an address outside
// the code of every registered module, stays flagged (and is never handed
// out); nothing is reported.
void tgt_resolve_forwarders(dbginf* info, thrdinf* thread);

}  // namespace dbgtarget
