// The one fatal path of the report program. Memory shortage, failed system
// calls and internal errors show their message (by messenger, event log or
// box) and end the run at the main flow's recovery point, which cleans up
// and ends with the exit code held in the state (-1 after an internal
// error, -5 when the attach failed, else 0).
#pragma once

#include <cstdint>

namespace faultreport {

// Thrown to the recovery point; nothing else may catch it (a guard around
// outside code rethrows it).
struct FatalRunEnd {};

enum class FatalKind { kNone = 0, kInternal = 1, kOutOfMemory = 2, kSystem = 3 };

// `id` 0x40000006 (attach failed: the code's text), 0x40000007 (no insert)
// or 0xC0000005 with the kind: "INTERNAL ERROR=%d", "OUT-MEMORY" or
// "SYSTEM ERROR=0x%08X(text)".
[[noreturn]] void fatal_error(uint32_t id, FatalKind kind, uint32_t code);
[[noreturn]] void fatal_out_of_memory();
[[noreturn]] void fatal_system_error(uint32_t code);
// Sets the exit code -1 and ends with "INTERNAL ERROR=<number>".
[[noreturn]] void fatal_internal_error(int32_t number);

}  // namespace faultreport
