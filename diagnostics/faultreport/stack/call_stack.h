// The call stack of a thread of the failed process: the chain of saved
// frame pointers from a frame, each caller named by its return address.
#pragma once

#include <cstdint>

namespace faultreport {

// A damaged stack can hold a long rising chain of words that look like
// frames; the walk stops after this many entries with the stack notice.
inline constexpr int kMaxCallStackEntries = 1024;

// " <Call Stack>" and one numbered entry per frame above `frame_pointer`.
void write_call_stack(uint64_t frame_pointer);

}  // namespace faultreport
