// A start or an attach that the system refused to trace: the front end is
// told why, as one numbered message of the cause through its message
// procedure (the engine's answer alone, 12 or 4, cannot say it).
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {

// The message of each cause the target layer's detail code names; the
// insert is the process ID of an attach, the program name of a start.
inline constexpr uint16_t kRefusedOtherTracer = 4093;
inline constexpr uint16_t kRefusedPtraceScope = 4094;
inline constexpr uint16_t kRefusedCapability = 4095;
inline constexpr uint16_t kRefusedNoProcess = 4096;
inline constexpr uint16_t kRefusedOtherRule = 4097;

// When the target's `result` and `detail` for `request` say that the system
// refused to trace, sends the cause's message to the session's message
// procedure; anything else sends nothing.
void eng_tell_refusal(const start_request& request, int32_t result, int32_t detail);

}  // namespace debugengine
