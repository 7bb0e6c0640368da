// One step of the call stack walk, from a frame to its caller's. A frame
// whose module has call-frame information for its instruction is left by
// that information, as a debugger unwinds it (a frame that keeps no frame
// pointer, or a caller that uses the register otherwise, does not break
// the walk); any other frame by its two saved words at the frame pointer
// (the caller's frame pointer and the return address, 8 bytes each).
#pragma once

#include <cstdint>

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

struct FrameState {
  uint64_t instruction = 0;    // 0: not known (the frame pointer alone is walked)
  uint64_t stack_pointer = 0;
  uint64_t frame_pointer = 0;
};

// Moves `frame` to the caller's frame and gives the return address; false
// when the walk ends there (an unreadable frame, a saved frame pointer 0
// or not above the frame, no return address). `innermost`: `frame` is the
// interrupted one, whose instruction is not a return address.
bool step_frame(AttachHandle& handle, FrameState& frame, bool innermost, uint64_t& return_address);

}  // namespace faultreport
