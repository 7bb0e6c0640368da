// Requests 57 and 58: the two entries of the debugger utility library,
// called in this process with the reply head of the queries but no mode
// list and no engine entry.
#pragma once

#include <cstdint>

namespace dbgrelay {

uint16_t serve_utility_entry1(uint32_t request, uint32_t reply, bool release);
uint16_t serve_utility_entry3(uint32_t request, uint32_t reply, bool release);

}  // namespace dbgrelay
