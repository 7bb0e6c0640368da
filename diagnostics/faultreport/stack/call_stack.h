// The call stack of a thread of the failed process: its frames from the
// interrupted one outwards (stack/frame_walk.h), each caller named by its
// return address.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace faultreport {

// A damaged stack can hold a long rising chain of words that look like
// frames; the walk stops after this many entries with the stack notice.
inline constexpr int kMaxCallStackEntries = 1024;

// " <Call Stack>" and one numbered entry per caller of the thread's
// interrupted frame: its frame pointer, and its instruction and stack
// pointer where they are known (0: the frame pointers alone are walked).
// When the interrupted position lies in a nested COBOL program (`nested`),
// its callers through the return items come first; so do those of every
// nested program the walk meets.
void write_call_stack(uint64_t frame_pointer, uint64_t instruction = 0, uint64_t stack_pointer = 0,
                      debugengine::prg_node* nested = nullptr);

}  // namespace faultreport
