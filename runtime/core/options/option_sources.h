// The sources the option load reads, each a step of its own: the runtime
// initialization file, the setup window, the program entry information file
// and the command line. A step that finds nothing to read leaves the store
// as it is; the load then exports what the store holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/options/option_store.h"

namespace runcore {

struct OptionLoad {
  PCB* pcb;
  OPTION_STORE* store;
  StoreOwner owner;
};

// Global lines into table 2, the program's section into table 0, its entry
// section into table 1 (load rule); sets the store's quotation and
// entry-name case flags; names the file in the PCB.
void read_initialization_file(OptionLoad& load);
// Shows the setup window when the registry and @EnvSetWindow ask for it; the
// window edits tables 0, 1 and 2.
void run_setup_window_when_due(OptionLoad& load);
// Entry, class and method names into tables 1, 3 and 4 (load rule).
void read_program_entry_file(OptionLoad& load);
// @MGPRM and @GOPT into table 0 (set rule), and the argument vector.
void read_command_line_options(OptionLoad& load);

// The program's arguments: entry 0 is the executable's file name, entries
// 1 to count the arguments; null before the load or without command-line
// services.
struct CommandArguments {
  uint32_t count;
  char** table;
};
const CommandArguments* command_arguments(PCB* pcb);
// Function 36: the @MGPRM record and the @GOPT word table, from the
// process environment, into the store.
void build_command_line_records(PCB* pcb, OPTION_STORE* store);

// Function 48: writes the setup window's list `list_kind` (2: the global
// lines) into `section` of `file`; 1 written, 0 failed or nothing to write.
// The setup window registers where its lists come from ("key=value" lines
// in ANSI); until it has, nothing is written.
using SetupListSource = std::vector<std::string> (*)(int32_t list_kind);
void register_setup_list_source(SetupListSource source);
int32_t write_initialization_section(PCB* pcb, const char* section, const char* file, int32_t list_kind);
// The initialization file is unreadable: the program information forgets
// its section.
void forget_initialization_section(PCB* pcb);
// Function 28: the setup window and the command line's buffers go.
void destroy_setup_window(PCB* pcb);
void release_command_line(const StoreOwner& owner, OPTION_STORE* store);

}  // namespace runcore
