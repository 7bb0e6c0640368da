// The callers of a nested COBOL program: nested programs share the frame
// of their outermost caller, and the return address of a nested call is
// kept (8 bytes) in the program's return item.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace faultreport {

inline constexpr int kCallerWritten = 0;
inline constexpr int kNoFurtherCaller = 13;

// Writes the position of the caller of `program` whose frame is `frame`:
// kCallerWritten with `next` the caller when it is a nested program too
// (else null), or kNoFurtherCaller when the return item, its address or a
// COBOL position at its value cannot be found.
int nested_caller(uint64_t frame, debugengine::prg_node* program, debugengine::prg_node*& next);

}  // namespace faultreport
