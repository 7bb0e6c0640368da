// A started debuggee shares the debugger's terminal as under gdb: it runs
// in a process group of its own, which holds the terminal's foreground
// while the debuggee runs, and the debugger takes it back at each stop, so
// that the debuggee's reads and writes of the terminal never stop it with
// SIGTTIN or SIGTTOU; each side has its own terminal modes for its turn.
// A debugger without a terminal in the foreground has
// none to share: a debuggee that reads or sets its terminal then takes
// SIGTTIN or SIGTTOU, which is always reported, so that the continue
// returns and says so instead of letting the debuggee retry for ever.
#pragma once

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// At a start: notes the debugger's terminal and group, when it holds one.
void tgt_share_terminal(tgtstate* state);

// Before the debuggee runs on: its group gets the terminal.
void tgt_give_terminal(tgtstate* state);

// When the debuggee stops or ends: the debugger's group gets it back.
void tgt_take_terminal(tgtstate* state);

// Whether a signal is the system's answer to a debuggee that used a
// terminal its group does not hold (reported even where first-chance
// signals are not).
bool tgt_stopped_for_terminal(const tgtstate* state, uint32_t signal);

}  // namespace dbgtarget
