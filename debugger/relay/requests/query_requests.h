// The handlers of the query requests 30 to 56: each reads its mode list and
// inputs, calls its query entry and writes ERR and the results.
#pragma once

#include <cstdint>

#include "debugger/relay/requests/request_frame.h"

namespace dbgrelay {

// The handler of query request `code` (30-56), or null when the engine has
// no such entry.
request_handler query_handler(uint32_t code);

// Appends to the reply of request 31 the program structures of the units
// `tid` lists (request 33 replies, collected); a count of 0 when they
// cannot be collected.
void prefetch_program_structures(uint16_t module_id, const debugengine::TID* tid, wire_writer& out);

}  // namespace dbgrelay
