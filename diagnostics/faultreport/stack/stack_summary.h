// The stack blocks of a thread: the summary of its frames (frame, return
// address, parameter words, module and program) and the dump of its
// stack memory from the stack pointer up.
#pragma once

#include <cstdint>

#include "diagnostics/faultreport/modules/module_record.h"
#include "diagnostics/faultreport/snapshot/summary_section.h"

namespace faultreport {


// "<<Stack Summary>>" with one line per frame, `report_state().parameter_count`
// parameter words each; at most kMaxCallStackEntries lines.
void write_stack_summary(const StackStart& start);

// One summary line: the frame, the return address and the parameter words
// of `words` (frame, return address, parameters), and the position.
void write_stack_summary_line(const AddressDescriptor& where, const uint64_t* words, uint32_t parameters);

// "<<Stack Dump>>" with rows of 16 bytes from the stack pointer, for
// `report_state().stack_dump_size` KiB (0: up to the stack top).
void write_stack_dump(const StackStart& start);

}  // namespace faultreport
