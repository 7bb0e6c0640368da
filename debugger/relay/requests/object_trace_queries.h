// The query requests of an object's class data (53, DBQ_GCDL) and of a
// data trace's state on a thread (54, DBQ_GDTE).
#pragma once

#include <cstdint>

namespace dbgrelay {

// Request 53: text ClassName, u16 RequestSection, text DataName, name
// record ProgramName, u32 ProgramLevel, u32 ThreadID; the reply CDL.
uint16_t serve_class_data(uint32_t request, uint32_t reply, bool release);

// Request 54: u16 SubcommandID, u32 ThreadID; the reply DTE.
uint16_t serve_trace_state(uint32_t request, uint32_t reply, bool release);

}  // namespace dbgrelay
