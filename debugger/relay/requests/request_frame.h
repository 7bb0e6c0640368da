// The frame every request handler runs in: the request body mapped and read
// in place, the reply written as it goes, and every failure on the way
// (a short body, a reply that cannot grow, a call-back that failed while
// the entry ran) turned into the error reply.
#pragma once

#include <cstdint>
#include <functional>

#include "debugger/engine/debugengine.h"
#include "debugger/relay/wire/wire_items.h"

namespace dbgrelay {

// A request handler: the request and reply packets and the release flag;
// the 16-bit handler result.
using request_handler = uint16_t (*)(uint32_t request, uint32_t reply, bool release);

// The handler of `code`, or null for an empty slot.
request_handler handler_of(uint32_t code);

// Resets the reply and writes 0xFFFF and the detail word (the code's low
// 31 bits plus 1, cut to 16 bits): 0, or 0xFFFF when that failed. For the
// connection results -1 to -5 the reply stays as written and the result is
// the network result.
uint16_t error_reply(uint32_t reply, int32_t code);

// Runs `work` on the request body from its read position. A failure ends
// with the error reply; the request's own `unmapped` code when the packet
// cannot be mapped. Releases the allocation chain after a completed
// request when `release` is set. The result of `work` is the handler's.
uint16_t serve_request(uint32_t request, uint32_t reply, bool release, uint32_t unmapped,
                       const std::function<uint16_t(wire_reader&, wire_writer&)>& work);

// Calls an engine entry; a call-back that failed during the call ends the
// request with its code. The low 16 bits of the result are the return code.
int16_t call_entry(const std::function<int16_t()>& entry);

// The reply head of an entry that was called: relay status 0, the return
// code and, for return codes 0 and 1, the presence word of ERR and ERR.
void write_head(wire_writer& out, int16_t return_code, const debugengine::ERR* err, bool with_err = true);

// Reads the mode list presence word and the list, and applies it.
void read_mode_list(wire_reader& in);

// The session handle the entries receive.
debugengine::dbq_session* session_handle();

}  // namespace dbgrelay
