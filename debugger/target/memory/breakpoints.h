// The breakpoint table: 1013 buckets (address mod 1013), each a chain of
// bpentry in ascending address order, at most one entry per address. A
// breakpoint is the byte 0xCC written over the first byte of an
// instruction; the table keeps the byte it replaced.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// The breakpoint instruction (int3).
inline constexpr uint8_t kBreakpointByte = 0xCC;

// Plants at `address` for the module `owner` (or none): 0, kTgtAlreadyPlanted,
// kTgtNoMemory, or kTgtSystemCall with detail 20300 (the byte cannot be
// read) or 20301 (cannot be written, or read-only data). A failed plant
// leaves the debuggee's byte and the table as they were.
int32_t tgt_plant(dbginf* info, uint64_t address, lmentry* owner, int32_t* detail);

// Lifts the breakpoint at `address`: 0, kTgtNoBreakpoint, or kTgtSystemCall
// with detail 20303 (the saved byte cannot be written back).
int32_t tgt_lift(dbginf* info, uint64_t address, int32_t* detail);

// The saved byte of the breakpoint at `address`; false when none is there.
bool tgt_saved_byte(const tgtstate* state, uint64_t address, uint8_t* saved);

}  // namespace dbgtarget
