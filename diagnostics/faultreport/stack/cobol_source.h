// The COBOL side of a position: the program of the failed process's debug
// information that holds the address, and the statement there.
#pragma once

#include <optional>

#include "diagnostics/faultreport/modules/module_record.h"
#include "diagnostics/faultreport/stack/source_position.h"

namespace faultreport {

struct CobolSource {
  SourcePosition statement;
  // The nested program that holds the position, whose caller's return
  // address its return item keeps; null for any other program.
  debugengine::prg_node* nested = nullptr;
  // The statement from which control branched into the code range, when
  // the range's items in the frame tell it.
  std::optional<SourcePosition> diverged;
  // The program's attributes for the compilation line.
  bool unicode = false;
  bool maker_code_set = false;
  bool multithread = false;
};

// With `load`, reads the module's debug information first (once per run).
// Nothing when no program of the debug information holds the position, or
// when the information could not be interpreted (0x40000115 is then in
// the report).
// With a frame pointer the diverged position is looked for too.
std::optional<CobolSource> find_cobol_source(const AddressDescriptor& where, bool load, uint64_t frame_pointer = 0);

// "  Compilation Information : <code set>, <thread mode>, <optimization>",
// the program and source lines, and those of the diverged position.
void write_cobol_source(const CobolSource& source);

}  // namespace faultreport
