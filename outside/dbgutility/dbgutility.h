// Stand-in of the debugger utility library (libdbgutility.so): the two
// entries the kernel server of remote debugging calls for its front end.
// Their working is this stand-in's own: enough for the requests that
// carry them to show what passes.
#pragma once

#include <cstdint>

namespace debugengine {
struct subcmd_block;
}

// The list entry 1 reads: a count, then {32-bit value, text} entries.
struct dbgutility_entry {
  uint32_t value;
  const char* text;
};
struct dbgutility_list {
  uint16_t count;
  dbgutility_entry entries[1];  // `count` of them
};

// Entry 1: 1 without `text`; else 0 with `*output` the 16-bit `value` plus
// the number of list entries, and the block's form set to 3.
extern "C" __attribute__((visibility("default"))) uint16_t UtilityEntry1(const char* text, uint16_t value,
                                                                         const dbgutility_list* list,
                                                                         uint16_t* output,
                                                                         debugengine::subcmd_block* block);
// Entry 3: twice `value` plus one.
extern "C" __attribute__((visibility("default"))) uint32_t UtilityEntry3(uint32_t value);
