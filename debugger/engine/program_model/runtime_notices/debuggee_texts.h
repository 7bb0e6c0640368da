// NUL-terminated texts in the debuggee's memory, read a page at a time up
// to a bound, so that a damaged pointer costs one bounded read.
#pragma once

#include <cstdint>

namespace debugengine {

inline constexpr uint32_t kDebuggeeTextBound = 64 * 1024;

// A copy in `pool` of the text at `address`, or null when it cannot be
// read, or has no NUL within the bound (memory shortage ends the call
// with -3).
char* rtq_read_text(uint64_t address, uint16_t pool);

// 1 when `size` bytes at `address` were read into `buffer`.
bool rtq_read_debuggee(uint64_t address, void* buffer, uint32_t size);

}  // namespace debugengine
