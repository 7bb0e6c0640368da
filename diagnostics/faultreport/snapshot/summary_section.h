// The first section of the report: the summary of the failure (what
// happened, in which program, when, the module it happened in, a damaged
// runtime area) and its detail (thread, registers, stack, the instruction
// bytes around the failing instruction).
#pragma once

#include <cstdint>

#include "diagnostics/faultreport/snapshot/debuggee_access.h"

namespace faultreport {

// Where the stack sections start: from the failing thread's registers.
struct StackStart {
  uint64_t frame_pointer = 0;
  uint64_t stack_pointer = 0;
  uint64_t instruction = 0;
  uint64_t stack_top = 0;
  bool has_position = false;  // `position` holds the instruction's position
  AddressDescriptor position;
};

int32_t write_summary_and_detail(const FailureEvent& event, StackStart& start);

// A thread's ID, registers and stack commit lines; its frame and stack
// pointers, instruction and stack top into `start` (zeros when its
// registers cannot be read).
void write_thread_head(uint32_t thread_id, StackStart& start);

// The 16 bytes before `address` and the 16 at it (unreadable ones as 00).
void write_instruction_bytes(uint64_t address);

// The runtime's own area found overwritten: its rows of 16 bytes.
// The rows a damaged runtime area shows. The runtime's record holds the
// broken address and the block before it in its heap's chain (the last sound
// one), but no start or length: the rows run from that neighbour (when it
// lies before the broken address and within kDestroyedAreaReach of it, else
// from the broken address) to 32 bytes past the broken address, the two
// rows of 16 the runtime's memory-check log shows there, in whole rows.
inline constexpr uint64_t kDestroyedAreaReach = 4096;
inline constexpr uint64_t kBytesPastBroken = 32;
struct DestroyedArea {
  uint64_t start;
  uint64_t length;
};
DestroyedArea destroyed_area_of(uint64_t broken, uint64_t neighbour);

void write_destroyed_area(uint64_t location, uint64_t area_start, uint64_t area_length);

}  // namespace faultreport
