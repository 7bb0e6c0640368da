// The request block's round trip shared by the object requests: the block
// written into the debuggee with its name text behind it, the runtime's
// request entry run on it, the answer read back.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"

namespace debugengine {

inline constexpr uint32_t kRequestBlockSize = 4096;
inline constexpr uint16_t kEngineShortOfMemory = 100;

// The internal errors of one request: the block not taken by the debuggee
// (or its name not fitting in it), the answer not given back, a status the
// request does not know.
struct request_errors {
  uint16_t write;
  uint16_t read;
  uint16_t status;
};

// 1 while runtime requests may be made: the runtime is hooked and in debug
// mode, and no module-load stop is being handled.
bool rtq_requests_possible();

// A new zero-filled block of `size` bytes in the debuggee into *address:
// 0, 10 (the debuggee cannot run a procedure now), 100; a refusal the
// allocator reports as not possible here is `refused`, anything else
// `other`.
int rtq_target_block(uint32_t size, uint16_t refused, uint16_t other, uint64_t* address);

// Sends `request` (code and fields filled; the name, when not null, is
// converted to UTF-8 and sent behind the block) and reads the runtime's
// answer back into it: 0 with the answer (status 99 already taken as 10),
// 10, 100.
int rtq_exchange(DEBUG_REQUEST& request, const name_record* name, const request_errors& errors);

}  // namespace debugengine
