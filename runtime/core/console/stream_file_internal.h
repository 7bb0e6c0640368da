// The steps the SYSIN and SYSOUT files share: opening through the
// access-method layer, closing, and the result texts of their messages.
#pragma once

#include <cstdint>

#include "runtime/core/console/standard_streams.h"

namespace runcore {

// The caller of a stream service: a run unit, or the process (whose end
// closes the files) when the block is the PCB.
struct StreamCaller {
  PCB* pcb;
  RCB* rcb;  // null for the process
};
StreamCaller stream_caller(void* block);

// Which operation failed, for the text of a result code.
enum class StreamStep { kOpen, kRead, kWrite, kClose };

// The file block in `*slot`, taken when absent and opened when not open;
// the run ends with message 1 when the file cannot be assigned or opened.
STREAM_FILE* open_stream_file(PCB* pcb, RCB* rcb, StandardStreamKind kind, void** slot);

// Closes the file of `*slot` when it is open and frees the block; the run
// ends with message 18 when the close fails.
void close_stream_file(PCB* pcb, RCB* rcb, StandardStreamKind kind, void** slot);

// Ends the run with message `number`, the stream's name and the text of the
// layer's result for a failed `step` (the RPL's result for reads and writes,
// else the ACB's).
[[noreturn]] void stream_failure(PCB* pcb, RCB* rcb, STREAM_FILE* file, StandardStreamKind kind, StreamStep step,
                                 uint32_t number);

// Calls the access-method layer through the vector for the run unit, or
// for the process when `rcb` is null.
intptr_t access_request(PCB* pcb, RCB* rcb, int32_t code, void* block);

}  // namespace runcore
