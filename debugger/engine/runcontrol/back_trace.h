// The back trace: the flow trace's records handed to the front end newest
// first, a requested number at a time, from a position that moves
// backwards ("-") and forwards ("+") until END or the next run ends it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/parsed_records.h"

namespace debugengine {

struct ftr_entry;

// One record handed out (caller's memory); the original's 32-bit pointers
// and 40-byte SPO are native here.
struct FTR_ENTRY {
  uint16_t module_id;
  uint16_t unit_id;
  uint16_t language;
  uint16_t zero_1;
  SPO statement;
  uint16_t range_level;
  uint16_t zero_2;
  uint32_t generation;
  char* section_name;    // NUL-terminated, or null
  char* paragraph_name;
  uint32_t sys_thread_id;
  uint32_t thread;
};
// A block of at most 1000 records; the chain runs from the newest record
// to the oldest.
struct FTR {
  FTR* next;
  uint16_t count;
  uint16_t zero;
  FTR_ENTRY entries[1];  // `count` of them
};
inline constexpr size_t ftr_size(size_t count) { return offsetof(FTR, entries) + count * sizeof(FTR_ENTRY); }

// Unit 0 every record, 1 only named ones; a count of 0 is 65535. 1 done, 0
// refused with a message queued.
int bktr_run(const parsed_cmd* command, uint16_t unit, uint16_t count, FTR** out);
// Ends the back trace (nothing when none is started).
void bktr_reset();

}  // namespace debugengine
