// The option load's sources that are not part of the runtime yet: the
// setup window. Until it is, its steps read nothing.

#include "runtime/core/options/option_sources.h"

namespace runcore {

// Without a registry value "EnvSetWindow" the window is never due.
void run_setup_window_when_due(OptionLoad& /*load*/) {}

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
