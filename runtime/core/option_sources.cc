// The option load's sources. The readers of the initialization file, the
// program entry information file and the command line, and the setup
// window, are not part of the runtime yet: until they are, their steps read
// nothing, and the load exports only what other callers put into the store.

#include "runtime/core/option_sources.h"

namespace runcore {

void read_initialization_file(OptionLoad& /*load*/) {}

// Without a registry value "EnvSetWindow" the window is never due.
void run_setup_window_when_due(OptionLoad& /*load*/) {}

void read_program_entry_file(OptionLoad& /*load*/) {}

void read_command_line_options(OptionLoad& /*load*/) {}

int32_t write_initialization_section(PCB* /*pcb*/, const char* /*section*/, const char* /*file*/,
                                     int32_t /*list_kind*/) {
  return 0;
}

void forget_initialization_section(PCB* /*pcb*/) {}

void destroy_setup_window(PCB* /*pcb*/) {}

void release_command_line(const StoreOwner& owner, OPTION_STORE* store) {
  for (void** buffer : {&store->argument_vector, &store->gopt_words, &store->executable_name,
                        &store->argument_strings, &store->mgprm_text, &store->mgprm_record}) {
    if (*buffer != nullptr) owner.free(*buffer);
    *buffer = nullptr;
  }
}

}  // namespace runcore
