#include "debugger/target/events/shared_terminal.h"

#include <csignal>

#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

void tgt_share_terminal(tgtstate* state) {
  state->terminal = foreground_terminal();
  state->debugger_group = state->terminal < 0 ? 0 : static_cast<int32_t>(own_process_group());
  state->terminal_given = 0;
}

void tgt_give_terminal(tgtstate* state) {
  if (state->terminal < 0 || state->terminal_given || !state->alive) return;
  if (set_terminal_group(state->terminal, state->process_group)) state->terminal_given = 1;
}

void tgt_take_terminal(tgtstate* state) {
  if (state->terminal < 0 || !state->terminal_given) return;
  set_terminal_group(state->terminal, state->debugger_group);
  state->terminal_given = 0;
}

bool tgt_stopped_for_terminal(const tgtstate* state, uint32_t signal) {
  return (signal == SIGTTIN || signal == SIGTTOU) && !state->terminal_given;
}

}  // namespace dbgtarget
