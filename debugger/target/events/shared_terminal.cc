#include "debugger/target/events/shared_terminal.h"

#include <csignal>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

// Each side's terminal modes for its turn: a program that switches echo or
// line editing off keeps them off while it runs, and the debugger has its
// own back at each stop.
struct kept_modes {
  termios debugger;
  termios program;
  int32_t program_known;
};

kept_modes* modes_of(tgtstate* state) {
  if (state->terminal_modes == nullptr) state->terminal_modes = allocate_record<kept_modes>();
  return static_cast<kept_modes*>(state->terminal_modes);
}

}  // namespace

void tgt_share_terminal(tgtstate* state) {
  state->terminal = foreground_terminal();
  state->debugger_group = state->terminal < 0 ? 0 : static_cast<int32_t>(own_process_group());
  state->terminal_given = 0;
}

void tgt_give_terminal(tgtstate* state) {
  if (state->terminal < 0 || state->terminal_given || !state->alive) return;
  if (kept_modes* modes = modes_of(state)) {
    read_terminal_modes(state->terminal, modes->debugger);
    if (modes->program_known) write_terminal_modes(state->terminal, modes->program);
  }
  if (set_terminal_group(state->terminal, state->process_group)) state->terminal_given = 1;
}

void tgt_take_terminal(tgtstate* state) {
  if (state->terminal < 0 || !state->terminal_given) return;
  kept_modes* modes = modes_of(state);
  if (modes != nullptr) modes->program_known = read_terminal_modes(state->terminal, modes->program) ? 1 : 0;
  set_terminal_group(state->terminal, state->debugger_group);
  if (modes != nullptr) write_terminal_modes(state->terminal, modes->debugger);
  state->terminal_given = 0;
}

bool tgt_stopped_for_terminal(const tgtstate* state, uint32_t signal) {
  return (signal == SIGTTIN || signal == SIGTTOU) && !state->terminal_given;
}

}  // namespace dbgtarget
