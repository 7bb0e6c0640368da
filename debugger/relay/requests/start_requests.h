// The start (1) and attach (0) requests: the session set-up, the engine's
// call-back routines by the client's wishes, and DBQ_STRT or DBQ_ATTC.
#pragma once

#include "debugger/relay/requests/request_frame.h"

namespace dbgrelay {

uint16_t serve_attach(uint32_t request, uint32_t reply, bool release);
uint16_t serve_start(uint32_t request, uint32_t reply, bool release);

}  // namespace dbgrelay
