// What the option load forgets of the initialization file, and the
// command line's buffers it frees. The setup window's step lives with the
// window (console/setup_option_dialogs.cc).

#include "runtime/core/options/option_sources.h"

namespace runcore {

// Later readers (the setup window's Save) find no section to write.
void forget_initialization_section(PCB* pcb) {
  if (auto* information = static_cast<PROGRAM_INFORMATION_RECORD*>(pcb->program_information)) {
    information->section_name = nullptr;
  }
}

void release_command_line(const StoreOwner& owner, OPTION_STORE* store) {
  for (void** buffer : {&store->argument_vector, &store->gopt_words, &store->executable_name,
                        &store->argument_strings, &store->mgprm_text, &store->mgprm_record}) {
    if (*buffer != nullptr) owner.free(*buffer);
    *buffer = nullptr;
  }
}

}  // namespace runcore
